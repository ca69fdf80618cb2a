// Writes the fuzzers' seed inputs: real data of each format, made by the
// plug-in's own writers from a small model, into <dir>/<target>/.
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/objweit.h"
#include "model/clipboard.h"
#include "persist/document_schema.h"
#include "persist/model_snapshot.h"
#include "refhost/xml_file.h"

namespace {

void Save(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes) {
  mkdir(dir.c_str(), 0755);
  FILE* f = fopen((dir + "/" + name).c_str(), "wb");
  if (f == nullptr) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string root = argv[1];
  mkdir(root.c_str(), 0755);
  FUZZ_WORLD world;
  DL_MODEL* m = world.Fresh();
  DL_BONE* a = m->first_bone;
  DL_BONE* b = a->first_child;
  a->SetFlag(BONE_SELECTED, true);
  b->SetFlag(BONE_SELECTED, true);
  b->tracks.current->rot.SetKey(3, DL_VALUE::Quat(QUAT(0, 0, 1, 0)));
  a->tracks.current->trs.SetKey(5, DL_VALUE::Vec3(VEC3(1, 2, 3)));
  DL_OBJ* o = m->objects[0];
  o->SetVertexWeightForBone(1, a, 0.5f);
  o->SetVertexWeightForBone(1, b, 0.5f);
  o->tracks.current->visibility.SetKey(2, DL_VALUE::Step(0));
  // Something of every kind the document stores: a morph target moving a
  // vertex, keyed; a palette slot; a locked group; material keys; bone
  // flags and a mirror pair; the motion's bone.
  DL_MORPH* t = o->NewMorph();
  o->vertices[2]->target_pos[t->index] = VEC3(0.5f, 1.25f, -0.1f);
  o->vertices[3]->base_pos = VEC3(2, 0.5f, 0);
  t->tracks.current->weight.SetKey(4, DL_VALUE::Float(0.75f));
  o->palette[1].CopyExactly(o->vertices[1]->weights);
  o->weight_groups[0]->flags &= ~OBJWEIT_EDITABLE;
  DL_MTLTRACK* mt = m->materials[0]->tracks.current;
  mt->alpha.SetKey(1, DL_VALUE::Float(0.5f));
  mt->colour.SetKey(6, DL_VALUE::Color(RGBA8(10, 20, 30, 40)));
  a->SetFlag(BONE_LOCK_PIVOT | BONE_SCL_ENABLED, true);
  b->SetFlag(BONE_EXPANDED | BONE_EDIT_ALLOWED, false);
  a->mirror.Set(b);
  b->mirror.Set(a);
  m->current_motion->bone.Set(b);
  m->current_motion->key_table.SelectAll();

  std::vector<uint8_t> bytes;
  WriteBoneClipboard(m, &bytes);
  Save(root + "/clipboard_bone", "two_bones", bytes);
  WriteKeyClipboard(m, &bytes);
  Save(root + "/clipboard_key", "keys", bytes);
  DL_STREAM s;
  s.CreateMemory(4096);
  WriteModel(s, m);
  Save(root + "/snapshot", "model", std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength()));
  RH_XML_ELEMENT saved("Plugin");
  SAVE_DOC_PARAM param = {&saved, 0};
  WriteDocument(m, &param);
  std::string xml = WriteXml(saved);
  Save(root + "/document", "model.xml", std::vector<uint8_t>(xml.begin(), xml.end()));

  // BVH: a small capture of our own in the usual form, and a few variants.
  const std::string bvh =
      "HIERARCHY\nROOT hip\n{\n\tOFFSET 0 90 0\n"
      "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
      "\tJOINT leg\n\t{\n\t\tOFFSET 1.5e-01 -10 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
      "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 -8 0\n\t\t}\n\t}\n"
      "\tJOINT arm{\n\t\tOFFSET 0 12 0\n\t\tCHANNELS 3 Xrotation Yrotation Zrotation\n\t}\n}\n"
      "MOTION\nFrames: 3\nFrame Time: 0.0333333\n"
      "0 0 0 0 0 0 10 20 30 1 2 3\n1 2 3 4 5 6 7 8 9 -1 -2 -3\n0.5 0.5 0.5 90 0 0 0 90 0 0 0 90\n";
  Save(root + "/bvh", "capture.bvh", std::vector<uint8_t>(bvh.begin(), bvh.end()));
  const std::string still = "hierarchy\nROOT a{\nEnd Site\n{\nOFFSET 0 0 1\n}\n}\nMOTION\nFrames: 0\nFrame Time: 1\n";
  Save(root + "/bvh", "still.bvh", std::vector<uint8_t>(still.begin(), still.end()));
  // Joints named as the fuzz model's bones "a" and "b", one in another case,
  // for the motion import.
  const std::string onto_rig =
      "HIERARCHY\nROOT a\n{\n\tOFFSET 0 1 0\n\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
      "\tJOINT B\n\t{\n\t\tOFFSET 0 2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t}\n"
      "\tJOINT c\n\t{\n\t\tOFFSET 1 0 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t}\n}\n"
      "MOTION\nFrames: 2\nFrame Time: 0.04\n1 2 3 10 20 30 40 50 60 0 0 0\n0 0 0 0 0 0 0 0 90 0 90 0\n";
  Save(root + "/bvh", "onto_rig.bvh", std::vector<uint8_t>(onto_rig.begin(), onto_rig.end()));
  const std::string cut = bvh.substr(0, bvh.size() - 20);
  Save(root + "/bvh", "cut.bvh", std::vector<uint8_t>(cut.begin(), cut.end()));

  // Inputs that once went wrong, kept so that every run starts from them.
  // A stored bone counter at the top of the int range, with two bones
  // that need identifiers: the counter overflowed.
  const std::string counter =
      "<Plugin><model ver=\"10000\" make_bone_id=\"2147483647\"><bone name=\"a\"/><bone name=\"b\"/>"
      "</model></Plugin>";
  Save(root + "/document", "counter_at_the_top.xml", std::vector<uint8_t>(counter.begin(), counter.end()));
  // Key data with a chunk that claims nearly 4 GB: with a 32-bit size_t its
  // end wrapped to an earlier position and the paste never returned.
  DL_STREAM wrap;
  wrap.CreateMemory(64);
  wrap.WriteFloat(0);
  wrap.WriteFloat(0);
  wrap.WriteUInt(4098);
  wrap.WriteUInt(8);
  wrap.WriteUInt(4098);
  wrap.WriteUInt(0xFFFFFFF8u);
  Save(root + "/clipboard_key", "chunk_end_wraps", std::vector<uint8_t>(wrap.Data(), wrap.Data() + wrap.DataLength()));
  // Values within double's range but beyond float's, with and without an
  // exponent.
  const std::string huge = "HIERARCHY\nROOT a\n{\nOFFSET 1e300 0 0\nCHANNELS 1 Xrotation\n}\n"
                           "MOTION\nFrames: 1\nFrame Time: 1\n1" + std::string(40, '0') + "\n";
  Save(root + "/bvh", "beyond_float.bvh", std::vector<uint8_t>(huge.begin(), huge.end()));
  // A weight entry whose group the object lacks.
  o->vertices[2]->weights.entries.push_back({0.5f, nullptr, &o->vertices[2]->weights});
  s.Rewind();
  WriteModel(s, m);
  Save(root + "/snapshot", "entry_without_group", std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength()));
  return 0;
}
