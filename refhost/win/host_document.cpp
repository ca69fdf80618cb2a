// The host's side of documents: new, open, save and close with the events
// that go with them, host-side edits, and the host's undo and redo, played
// by the session of refhost/session.h with this host's window.
#include "refhost/win/host_app.h"
#include "refhost/xml_file.h"

void Redraw() {
  RefHostDrawViews();
  HOST_APP& app = App();
  if (app.view != nullptr) InvalidateRect(app.view, nullptr, FALSE);
  if (app.object_panel != nullptr) InvalidateRect(app.object_panel, nullptr, TRUE);
}

void CloseDocument() {
  App().session.CloseDocument();
  FitViewToScene();
}

void NewDocument() {
  App().session.NewDocument();
  App().document_name.clear();
  FitViewToScene();
}

bool OpenDocument(const std::string& path, std::string* error) {
  RH_DOCUMENT* loaded = new RH_DOCUMENT();
  if (!LoadDocumentFile(loaded, Utf8ToAnsiText(path).c_str(), error)) {
    delete loaded;
    return false;
  }
  App().session.OpenDocument(loaded, Utf8ToAnsiText(path).c_str());
  App().document_name = path;
  FitViewToScene();
  return true;
}

bool SaveDocument(const std::string& path, std::string* error) {
  App().last_save_uid = App().session.SaveDocument(Utf8ToAnsiText(path).c_str());
  App().document_name = path;
  if (!SaveDocumentFile(*RefHost().document, Utf8ToAnsiText(path).c_str())) {
    *error = "cannot write " + path;
    return false;
  }
  Redraw();
  return true;
}

bool HostUndo() { return App().session.Undo(); }

bool HostRedo() { return App().session.Redo(); }

void HostEdited(bool list_changed) { App().session.Edited(list_changed); }

void BuryObject(int index) { App().session.BuryObject(index); }
