// A stored document from anywhere: XML text through the reference host's
// reader into the document schema reader, then written again and exported
// as glTF.
#include <string>

#include "export/gltf_export.h"
#include "export/gltf_writer.h"
#include "fuzz_support.h"
#include "persist/document_schema.h"
#include "refhost/xml_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FUZZ_WORLD world;
  DL_MODEL* m = world.Fresh();
  m->Clear();
  RH_XML_ELEMENT root;
  std::string error;
  if (!ParseXml(std::string(reinterpret_cast<const char*>(data), size), &root, &error)) return 0;
  ReadDocument(m, &root);
  m->FinishLoading();
  RH_XML_ELEMENT saved("Plugin");
  SAVE_DOC_PARAM param = {&saved, 0};
  WriteDocument(m, &param);
  // Whatever a document holds can be exported.
  GLTF_ASSET asset;
  GLTF_SUMMARY summary;
  const DL_MOT* bad;
  if (BuildGltfAsset(m, GLTF_DEFAULT_SCALE, &asset, &summary, &bad) == GLTF_WRITTEN) {
    std::string json, bin, glb;
    if (FormatGltf(asset, nullptr, &json, &bin)) PackGlb(json, bin, &glb);
  }
  return 0;
}
