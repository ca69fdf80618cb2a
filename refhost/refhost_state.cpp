/*
 * Holds the host's single state object and the host-side actions that drive the plug-in through
 * it. RefHost creates the state and its first document on first use. RefHostReset replaces the
 * document and resets every setting except main_window, drawing and after_draw. Drawing, undo
 * recording and the document events call the stored MQOnEvent only when one is set, each passing a
 * KEYVALUE array ended by a null pair. RefHostLookup resolves host function names from a table
 * built from the same function list as the declarations in refhost.h.
 */
#include <string.h>

#include "refhost/host_undo.h"
#include "refhost/refhost.h"

const RH_REQUEST_KEY* RH_REQUEST::Find(const char* key) const {
  for (const RH_REQUEST_KEY& k : keys)
    if (k.key == key) return &k;
  return nullptr;
}

REFHOST& RefHost() {
  static REFHOST host;
  // A new document is made whenever none is held, so RefHost always returns with a document.
  if (host.document == nullptr) host.document = new RH_DOCUMENT();
  return host;
}

void RefHostReset() {
  REFHOST& host = RefHost();
  delete host.document;
  host.document = new RH_DOCUMENT();
  host.view_options = RH_VIEW_OPTIONS();
  host.requests.clear();
  host.station_callbacks = 0;
  host.plugin_event = nullptr;
  host.undo_state = 0;
  host.draw_passes = 0;
  host.render_views = false;
  host.render_style = RH_RENDER_STYLE();
  host.images.clear();
  host.keep_pass = false;
  host.last_pass.clear();
  host.history = nullptr;
  host.context_depth = 0;
  host.check_context = false;
  host.faults.clear();
}

void RefHostFault(const std::string& text) {
  std::vector<std::string>& faults = RefHost().faults;
  // The first faults tell the story; a loop repeating one must not fill memory.
  if (faults.size() < 100) faults.push_back(text);
}

void RefHostDrawViews() {
  REFHOST& host = RefHost();
  // A redraw asked for while drawing is folded into the pass under way.
  if (host.drawing) return;
  host.drawing = true;
  RH_DOCUMENT* doc = host.document;
  int views = doc->ViewCount();
  // images and last_pass are sized to the view count up front, so index i below stays in range.
  if (host.render_views) host.images.resize(views);
  if (host.keep_pass) host.last_pass.assign(views, std::vector<RH_OBJECT>());
  for (int i = 0; i < views; ++i) {
    RH_SCENE* scene = doc->View(i);
    if (host.plugin_event != nullptr) {
      int width = scene->width, height = scene->height;
      KEYVALUE option[] = {{"scene", scene}, {"width", &width}, {"height", &height}, {nullptr, nullptr}};
      // width and height are local copies, so a plug-in that writes through them cannot resize the
      // scene.
      host.plugin_event(doc, 110, option);
    }
    if (host.render_views) RenderView(*doc, *scene, &host.images[i], host.render_style);
    if (host.keep_pass)
      for (const RH_OBJECT* o : doc->draw_objects)
        if (o->instant) host.last_pass[i].push_back(*o);
    // Instant drawing objects and materials last for one view's drawing.
    std::vector<RH_OBJECT*> objects;
    // Instant drawing objects are freed after each view, so the plug-in must add them again for
    // every view; persistent ones carry over.
    for (RH_OBJECT* o : doc->draw_objects) {
      if (o->instant) delete o;
      else objects.push_back(o);
    }
    doc->draw_objects.swap(objects);
    std::vector<RH_MATERIAL*> materials;
    for (RH_MATERIAL* m : doc->draw_materials) {
      if (m->instant) delete m;
      else materials.push_back(m);
    }
    doc->draw_materials.swap(materials);
  }
  ++host.draw_passes;
  host.drawing = false;
  // after_draw runs after drawing is cleared, so a redraw it asks for starts a new pass instead of
  // being folded in.
  if (host.after_draw != nullptr) host.after_draw();
}

void RefHostRecordUndo() {
  REFHOST& host = RefHost();
  // Without a history the plug-in is told a size of 1; with one, it is told the history's levels.
  int size = 1;
  if (host.history != nullptr) {
    host.undo_state = host.history->Record(*host.document);
    size = host.history->levels;
  } else {
    ++host.undo_state;
  }
  // The state is counted or recorded even when no plug-in event handler is set.
  if (host.plugin_event == nullptr) return;
  int state = host.undo_state;
  KEYVALUE option[] = {{"state", &state}, {"size", &size}, {nullptr, nullptr}};
  host.plugin_event(host.document, 212, option);
}

namespace {

struct NAMED_FUNCTION {
  const char* name;
  void* address;
};

const NAMED_FUNCTION kFunctions[] = {
#define RH_ENTRY(ret, name, params, args) {#name, reinterpret_cast<void*>(&RH_##name)},
    MQ_HOST_FUNCTIONS(RH_ENTRY)
#undef RH_ENTRY
};

}  // namespace

void* RefHostLookup(void* missing, const char* name) {
  // missing holds one name as a C string; a matching name is reported absent, as if the host
  // lacked that function.
  if (missing != nullptr && strcmp(static_cast<const char*>(missing), name) == 0) return nullptr;
  for (const NAMED_FUNCTION& f : kFunctions)
    if (strcmp(f.name, name) == 0) return f.address;
  return nullptr;
}

int RefHostNewDocumentEvent() {
  REFHOST& host = RefHost();
  if (host.plugin_event == nullptr) return 0;
  char filename[] = "";
  KEYVALUE option[] = {{"filename", filename}, {"xml_elem", &host.document->plugin_data}, {nullptr, nullptr}};
  return host.plugin_event(host.document, 200, option);
}

int RefHostSaveDocumentEvent(const char* filename, int* save_uid) {
  REFHOST& host = RefHost();
  if (host.plugin_event == nullptr) return 0;
  RH_XML_ELEMENT fresh("Plugin");
  int uid = 0;
  KEYVALUE option[] = {{"filename", const_cast<char*>(filename != nullptr ? filename : "")},
                       {"xml_elem", &fresh},
                       {"save_uid", &uid},
                       {nullptr, nullptr}};
  int result = host.plugin_event(host.document, 202, option);
  // The element the plug-in filled replaces the document's whatever the plug-in answered, so a
  // plug-in that wrote nothing leaves a bare Plugin element.
  host.document->plugin_data = fresh;
  if (save_uid != nullptr) *save_uid = uid;
  return result;
}
