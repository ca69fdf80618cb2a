// The host's side of documents: new, open, save and close with the events
// that go with them, host-side edits, and the host's undo and redo.
#include <algorithm>

#include "refhost/win/host_app.h"
#include "refhost/xml_file.h"

namespace {

void MarkDead(RH_DOCUMENT* doc) {
  doc->dead = true;
  for (RH_OBJECT* o : doc->objects) o->dead = true;
  for (RH_MATERIAL* m : doc->materials) m->dead = true;
  for (RH_OBJECT* o : doc->draw_objects) o->dead = true;
  for (RH_MATERIAL* m : doc->draw_materials) m->dead = true;
}

// The document the host had is gone for good; it stays in memory, marked,
// so that a plug-in still holding its handles is caught using them.
void Replace(RH_DOCUMENT* next) {
  REFHOST& host = RefHost();
  MarkDead(host.document);
  App().closed_documents.push_back(host.document);
  host.document = next;
  host.undo_state = 0;
  FitViewToScene();
}

void SendNewDocument(const std::string& filename) {
  RH_DOCUMENT* doc = RefHost().document;
  std::string name = Utf8ToAnsiText(filename);
  KEYVALUE option[] = {{"filename", &name[0]}, {"xml_elem", &doc->plugin_data}, {nullptr, nullptr}};
  SendEvent(200, option);
  App().document_open = true;
  App().document_name = filename;
  // The first state is the document as the host's session on it begins.
  App().history.Reset(*doc);
  RefHost().undo_state = 0;
  Redraw();
}

}  // namespace

void Redraw() {
  RefHostDrawViews();
  HOST_APP& app = App();
  if (app.view != nullptr) InvalidateRect(app.view, nullptr, FALSE);
  if (app.object_panel != nullptr) InvalidateRect(app.object_panel, nullptr, TRUE);
}

void CloseDocument() {
  HOST_APP& app = App();
  if (!app.document_open) return;
  SendEvent(201, nullptr);
  app.document_open = false;
  // Drawing objects last until the plug-in deletes them; with the document
  // closed, none may be left.
  RH_DOCUMENT* doc = RefHost().document;
  size_t objects = 0, materials = 0;
  for (const RH_OBJECT* o : doc->draw_objects) objects += o->instant ? 0 : 1;
  for (const RH_MATERIAL* m : doc->draw_materials) materials += m->instant ? 0 : 1;
  if (objects + materials > 0)
    RefHostFault("the plug-in left " + std::to_string(objects) + " drawing object(s) and " + std::to_string(materials) +
                 " drawing material(s) in the closed document");
  Replace(new RH_DOCUMENT());
  app.history.Reset(*RefHost().document);
  Redraw();
}

void NewDocument() {
  CloseDocument();
  Replace(new RH_DOCUMENT());
  SendNewDocument("");
}

bool OpenDocument(const std::string& path, std::string* error) {
  RH_DOCUMENT* loaded = new RH_DOCUMENT();
  if (!LoadDocumentFile(loaded, Utf8ToAnsiText(path).c_str(), error)) {
    delete loaded;
    return false;
  }
  CloseDocument();
  Replace(loaded);
  SendNewDocument(path);
  return true;
}

bool SaveDocument(const std::string& path, std::string* error) {
  int save_uid = 0;
  RefHostSaveDocumentEvent(Utf8ToAnsiText(path).c_str(), &save_uid);
  App().last_save_uid = save_uid;
  App().document_name = path;
  if (!SaveDocumentFile(*RefHost().document, Utf8ToAnsiText(path).c_str())) {
    *error = "cannot write " + path;
    return false;
  }
  Redraw();
  return true;
}

bool HostUndo() {
  HOST_APP& app = App();
  int state = app.history.Undo(RefHost().document, &app.dead_objects, &app.dead_materials);
  if (state < 0) return false;
  RefHost().undo_state = state;
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  SendEvent(210, option);
  Redraw();
  return true;
}

bool HostRedo() {
  HOST_APP& app = App();
  int state = app.history.Redo(RefHost().document, &app.dead_objects, &app.dead_materials);
  if (state < 0) return false;
  RefHost().undo_state = state;
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  SendEvent(211, option);
  Redraw();
  return true;
}

void HostEdited(bool list_changed) {
  SendEvent(list_changed ? 220 : 221, nullptr);
  RefHostRecordUndo();
  Redraw();
}

void BuryObject(int index) {
  RH_DOCUMENT* doc = RefHost().document;
  if (index < 0 || index >= static_cast<int>(doc->objects.size())) return;
  RH_OBJECT* o = doc->objects[index];
  doc->objects.erase(doc->objects.begin() + index);
  o->dead = true;
  App().dead_objects.push_back(o);
  auto drop = [index](std::vector<std::pair<int, int>>& selection) {
    std::vector<std::pair<int, int>> kept;
    for (auto s : selection) {
      if (s.first == index) continue;
      if (s.first > index) --s.first;
      kept.push_back(s);
    }
    selection.swap(kept);
  };
  drop(doc->selected_vertices);
  drop(doc->selected_faces);
  int n = static_cast<int>(doc->objects.size());
  if (doc->current_object > index || doc->current_object >= n) --doc->current_object;
  if (doc->current_object < 0 && n > 0) doc->current_object = 0;
}
