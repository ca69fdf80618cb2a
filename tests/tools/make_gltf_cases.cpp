// The glTF export's test models (tests/export/gltf_cases.h) written as
// reference-host documents, as a save writes them, for the tool and the
// independent reader (tests/export/gltf_check.mjs):
//
//   make_gltf_cases FOLDER
//
// writes FOLDER/figure.xml, extras.xml and crowded.xml, and beside each the
// model exported straight from memory (figure_memory.glb, ...): that one
// carries whatever the document does not keep.
#include <stdio.h>

#include <string>

#include "../export/gltf_cases.h"
#include "export/gltf_export.h"
#include "host/host_table.h"
#include "model/model.h"
#include "persist/document_schema.h"
#include "refhost/refhost.h"
#include "refhost/xml_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_gltf_cases FOLDER\n");
    return 2;
  }
  if (!BindHostFunctions(RefHostLookup, nullptr)) return 1;
  for (int c = 0; c < CASE_COUNT; ++c) {
    RefHostReset();
    std::string path = std::string(argv[1]) + "/" + CaseName(c) + ".xml";
    {
      DL_MODEL model;
      model.document = RefHost().document;
      BuildCase(c, &model);
      SAVE_DOC_PARAM param = {&RefHost().document->plugin_data, FALSE};
      WriteDocument(&model, &param);
      std::string glb = std::string(argv[1]) + "/" + CaseName(c) + "_memory.glb";
      GLTF_SUMMARY summary;
      const DL_MOT* bad;
      if (ExportGltf(&model, glb.c_str(), GLTF_DEFAULT_SCALE, &summary, &bad) != GLTF_WRITTEN) {
        fprintf(stderr, "make_gltf_cases: cannot export %s\n", glb.c_str());
        return 1;
      }
    }
    if (!SaveDocumentFile(*RefHost().document, path.c_str())) {
      fprintf(stderr, "make_gltf_cases: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
