// The host's side of a session, as refhost.exe plays it and as native tests
// and the session fuzzer drive it without windows: documents created,
// opened, saved and closed with their events, host-side edits each followed
// by an undo state and a redraw, and the host's undo and redo. What the
// host removes (closed documents, deleted or undone objects and materials)
// stays in memory marked dead, so that a plug-in still holding a handle is
// reported using it instead of reading freed memory.
#pragma once

#include <vector>

#include "refhost/host_undo.h"
#include "refhost/refhost.h"

struct RH_SESSION {
  RH_HISTORY history;
  bool document_open = false;  // between the new-document and end-document events
  std::vector<RH_DOCUMENT*> closed_documents;
  std::vector<RH_OBJECT*> dead_objects;
  std::vector<RH_MATERIAL*> dead_materials;
  // How events reach the plug-in and how the host redraws; by default
  // through RefHost().plugin_event and RefHostDrawViews.
  int (*send)(int code, void* option) = nullptr;
  void (*redraw)() = nullptr;

  RH_SESSION() = default;
  RH_SESSION(const RH_SESSION&) = delete;
  RH_SESSION& operator=(const RH_SESSION&) = delete;
  ~RH_SESSION() { FreeDead(); }

  int Send(int code, void* option);
  void Redraw();
  // The reference host keeps this session's history from now on.
  void Attach();
  // The old document closes (201) and a new empty one opens (200).
  void NewDocument();
  // The old document closes and `loaded` (owned from now on) opens with
  // the file name (ANSI).
  void OpenDocument(RH_DOCUMENT* loaded, const char* filename);
  // Event 201; an empty document without a new-document event follows.
  void CloseDocument();
  // Event 202 into a fresh element that becomes the document's; returns
  // whether the plug-in asked for unique identifiers to be kept.
  int SaveDocument(const char* filename);
  // False when there is nothing to undo or redo.
  bool Undo();
  bool Redo();
  // A host-side edit is done: 220 when the object list changed, else 221,
  // then an undo state and a redraw.
  void Edited(bool list_changed);
  // An object or material leaves the document, kept in memory marked dead.
  void BuryObject(int index);
  void BuryMaterial(int index);
  // Frees what was kept dead (the plug-in must hold none of it any more).
  void FreeDead();

 private:
  void Replace(RH_DOCUMENT* next);
  void SendNewDocument(const char* filename);
  // The host steps back (or forward) and tells the plug-in (210, 211).
  bool Step(bool redo);
};
