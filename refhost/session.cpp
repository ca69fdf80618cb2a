/*
 * A session drives the plug-in through documents and undo on the global RefHost() state. Send
 * reaches either the session's own hook or the plug-in's event function, and Redraw reaches either
 * the redraw hook or the host views. Creating or opening a document first closes the open one
 * (201), then replaces RefHost().document, then announces the new one (200) with a fresh history.
 * Replaced documents and buried objects and materials collect in the session's lists, and only
 * FreeDead or the destructor deletes them.
 */
#include "refhost/session.h"

#include <string>

int RH_SESSION::Send(int code, void* option) {
  if (send != nullptr) return send(code, option);
  REFHOST& host = RefHost();
  // With no hook and no plug-in event, the answer is 0.
  return host.plugin_event != nullptr ? host.plugin_event(host.document, code, option) : 0;
}

void RH_SESSION::Redraw() {
  if (redraw != nullptr) redraw();
  else RefHostDrawViews();
}

void RH_SESSION::Attach() {
  RefHost().history = &history;
  history.Reset(*RefHost().document);
}

// The document the host had is gone for good; it stays in memory, marked,
// so that a plug-in still holding its handles is caught using them.
void RH_SESSION::Replace(RH_DOCUMENT* next) {
  REFHOST& host = RefHost();
  host.document->MarkDead();
  closed_documents.push_back(host.document);
  host.document = next;
  host.undo_state = 0;
}

void RH_SESSION::SendNewDocument(const char* filename) {
  RH_DOCUMENT* doc = RefHost().document;
  // A null filename goes out as an empty string, and name outlives the Send call that points into
  // it.
  std::string name = filename != nullptr ? filename : "";
  KEYVALUE option[] = {{"filename", &name[0]}, {"xml_elem", &doc->plugin_data}, {nullptr, nullptr}};
  Send(200, option);
  document_open = true;
  // The first state is the document as the host's session on it begins.
  history.Reset(*doc);
  RefHost().undo_state = 0;
  Redraw();
}

void RH_SESSION::CloseDocument() {
  // Only an open document is closed, so each 201 follows one 200.
  if (!document_open) return;
  Send(201, nullptr);
  document_open = false;
  // Drawing objects last until the plug-in deletes them; with the document
  // closed, none may be left.
  RH_DOCUMENT* doc = RefHost().document;
  size_t objects = 0, materials = 0;
  // Instant objects and materials are not counted.
  for (const RH_OBJECT* o : doc->draw_objects) objects += o->instant ? 0 : 1;
  for (const RH_MATERIAL* m : doc->draw_materials) materials += m->instant ? 0 : 1;
  if (objects + materials > 0)
    RefHostFault("the plug-in left " + std::to_string(objects) + " drawing object(s) and " + std::to_string(materials) +
                 " drawing material(s) in the closed document");
  Replace(new RH_DOCUMENT());
  history.Reset(*RefHost().document);
  Redraw();
}

void RH_SESSION::NewDocument() {
  CloseDocument();
  // When a document was open, two documents end up dead here: the closed one and the empty one
  // that CloseDocument put in its place.
  Replace(new RH_DOCUMENT());
  SendNewDocument("");
}

void RH_SESSION::OpenDocument(RH_DOCUMENT* loaded, const char* filename) {
  CloseDocument();
  Replace(loaded);
  SendNewDocument(filename);
}

int RH_SESSION::SaveDocument(const char* filename) {
  // This stays 0 unless the save event sets it.
  int save_uid = 0;
  RefHostSaveDocumentEvent(filename, &save_uid);
  return save_uid;
}

bool RH_SESSION::Undo() { return Step(false); }

bool RH_SESSION::Redo() { return Step(true); }

bool RH_SESSION::Step(bool redo) {
  int state = redo ? history.Redo(RefHost().document, &dead_objects, &dead_materials)
                   : history.Undo(RefHost().document, &dead_objects, &dead_materials);
  // A negative state means there is nothing to step; undo_state keeps its value and no event goes
  // out.
  if (state < 0) return false;
  RefHost().undo_state = state;
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  Send(redo ? 211 : 210, option);
  Redraw();
  return true;
}

void RH_SESSION::Edited(bool list_changed) {
  Send(list_changed ? 220 : 221, nullptr);
  RefHostRecordUndo();
  Redraw();
}

void RH_SESSION::BuryObject(int index) {
  RH_OBJECT* o = RefHost().document->TakeObject(index);
  if (o == nullptr) return;
  o->dead = true;
  dead_objects.push_back(o);
}

void RH_SESSION::BuryMaterial(int index) {
  RH_MATERIAL* m = RefHost().document->TakeMaterial(index);
  if (m == nullptr) return;
  m->dead = true;
  dead_materials.push_back(m);
}

void RH_SESSION::FreeDead() {
  for (RH_DOCUMENT* d : closed_documents) delete d;
  for (RH_OBJECT* o : dead_objects) delete o;
  for (RH_MATERIAL* m : dead_materials) delete m;
  closed_documents.clear();
  dead_objects.clear();
  dead_materials.clear();
}
