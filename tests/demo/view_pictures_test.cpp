// Pictures of the demonstration's character as the host's views show it,
// rigged with its skeleton, weighted and posed by a capture put onto it: written under
// screenshots/views/ in the test's working directory for a person to look
// at, and checked for what anyone would see in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "anim/motion.h"
#include "demo/humanoid.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "refhost/png.h"
#include "resources/ids.h"
#include "tests/controller/controller_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ViewPictures : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    capture_ = std::string(RIGVANE_DATA_DIR) + "/bvh/dataset-1_kick_normal_001.bvh";
    BVH_DOC bvh;
    if (!ReadBvhFile(capture_.c_str(), &bvh, UMESS())) GTEST_SKIP() << "no capture at " << capture_;
    HUMANOID_MESH mesh;
    BuildHumanoid(&mesh);
    owners_ = mesh.owners;
    RH_DOCUMENT* doc = RefHost().document;
    RH_MATERIAL* skin = doc->AddMaterial("skin");
    skin->colour = MQColor{0.95f, 0.78f, 0.62f};
    RH_OBJECT* body = doc->AddObject("body");
    for (const VEC3& v : mesh.vertices) body->AddVertex(MQPoint{v.x, v.y, v.z});
    for (const HUMANOID_FACE& f : mesh.faces) body->AddFace(std::vector<int>(f.points, f.points + f.count), 0);

    Start();
    OpenDocument();
    // As a user rigs it: the skeleton imported, weights made, the capture
    // put onto the skeleton.
    char skeleton[] = "/tmp/rigvane_skeleton_XXXXXX";
    int fd = mkstemp(skeleton);
    ASSERT_GE(fd, 0);
    std::string text = HumanoidSkeletonBvh();
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    FakeUi().bvh_path = skeleton;
    bool imported = plugin->RunCommand(ID_BONE_IMPORT);
    remove(skeleton);
    ASSERT_TRUE(imported);
    ASSERT_TRUE(plugin->RunCommand(ID_WEIGHT_AUTO));
    FakeUi().bvh_path = capture_;
    ASSERT_TRUE(plugin->RunCommand(ID_MOTION_IMPORT));
    Activate(true);
    doc->scene.width = 480, doc->scene.height = 480;
    doc->scene.LookAt(MQPoint{300, 300, 900}, MQPoint{0, 0, 0}, 40, 1, 10000);
    RefHost().render_views = true;
  }

  // Draws every view, each framing the body as it is posed now, and writes
  // them as one picture of four, as a modeller lays its views out.
  void Picture(const char* name) {
    RH_DOCUMENT* doc = RefHost().document;
    RefHostDrawViews();  // the display copies take the pose
    MQPoint lo, hi;
    ASSERT_TRUE(doc->ShownBounds(&lo, &hi));
    doc->scene.Frame(lo, hi);
    doc->SetFourViews(true, lo, hi);
    RefHostDrawViews();
    const std::vector<RH_IMAGE>& v = RefHost().images;
    ASSERT_EQ(v.size(), 4u);
    int w = v[0].width, h = v[0].height;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 12);
    for (int i = 0; i < 4; ++i)
      for (int y = 0; y < h; ++y)
        memcpy(&rgb[((static_cast<size_t>(y) + (i / 2) * h) * 2 * w + (i % 2) * w) * 3], &v[i].rgb[static_cast<size_t>(y) * w * 3],
               static_cast<size_t>(w) * 3);
    mkdir("screenshots", 0777);
    mkdir("screenshots/views", 0777);
    EXPECT_TRUE(WritePng((std::string("screenshots/views/") + name + ".png").c_str(), rgb.data(), 2 * w, h * 2));
  }

  // How much of the perspective view shows a colour that passes the test.
  template <typename TEST>
  double Share(TEST test) const {
    const RH_IMAGE& im = RefHost().images[0];
    int n = 0;
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) n += test(im.At(x, y)) ? 1 : 0;
    return static_cast<double>(n) / (im.width * im.height);
  }
  static int R(uint32_t c) { return c >> 16; }
  static int G(uint32_t c) { return (c >> 8) & 0xFF; }
  static int B(uint32_t c) { return c & 0xFF; }
  static bool Skin(uint32_t c) { return R(c) > G(c) + 10 && G(c) > B(c) + 10; }

  std::string capture_;
  std::vector<std::string> owners_;
};

TEST_F(ViewPictures, AutomaticWeightsBindEachPartToItsBone) {
  // The heaviest weight of every point is its part's bone, or the parent or
  // a child of it near a joint, where automatic weights share a point. The
  // nearest bone is another only where the torso meets a limb: the sides
  // of the chest under the shoulders and of the waist over the hips lie
  // nearer to the limb's first bone than to the spine (the first session
  // paints them over with the weight pen).
  DL_OBJ* body = plugin->model->current_object;
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->VertexCount(), static_cast<int>(owners_.size()));
  const std::set<std::string> torso = {"CC_Base_Hip",     "CC_Base_Pelvis",      "CC_Base_Waist",
                                       "CC_Base_Spine01", "CC_Base_Spine02",     "CC_Base_NeckTwist01",
                                       "CC_Base_L_Clavicle", "CC_Base_R_Clavicle"};
  int own = 0, near = 0, other = 0;
  for (int i = 0; i < body->VertexCount(); ++i) {
    const DL_WEITLIST& w = body->vertices[i]->weights;
    const DL_BONE* heaviest = nullptr;
    float most = 0;
    for (const DL_VWEIT& e : w.entries)
      if (e.per > most && e.group != nullptr) most = e.per, heaviest = e.group->bone.bone;
    ASSERT_NE(heaviest, nullptr) << i;
    const DL_BONE* owner = plugin->model->FindBoneByName(owners_[i].c_str());
    if (heaviest == owner) ++own;
    else if (heaviest->parent == owner || owner->parent == heaviest) ++near;
    else if (torso.count(owners_[i]) != 0) ++other;
    else ADD_FAILURE() << "point " << i << " of " << owners_[i] << " follows " << heaviest->name;
  }
  // Most points follow their own bone alone; few follow another.
  EXPECT_GT(own, body->VertexCount() * 7 / 10);
  EXPECT_LT(other, body->VertexCount() * 3 / 100);
}

TEST_F(ViewPictures, SelectWeightAndMotionModes) {
  plugin->SetMode(MODE_SELECT);
  Picture("select");
  // The body shows, the bones drawn green over it.
  EXPECT_GT(Share(Skin), 0.002);
  EXPECT_GT(Share([](uint32_t c) { return c == 0x00FF00u; }), 0.0005);

  plugin->SetMode(MODE_WEIGHT);
  Picture("weight");
  // Weight colours replace the skin.
  EXPECT_LT(Share(Skin), 0.01);
  // Without the bones over it, the body in its weight colours.
  plugin->model->SetFlag(MODEL_SHOW_BONES, false);
  Picture("weight_without_bones");
  EXPECT_GT(Share([](uint32_t c) { return std::max({R(c), G(c), B(c)}) - std::min({R(c), G(c), B(c)}) > 120; }), 0.001);
  plugin->model->SetFlag(MODEL_SHOW_BONES, true);

  plugin->SetMode(MODE_MOTION);
  DL_MOT* m = plugin->model->current_motion;
  ASSERT_NE(m, nullptr);
  for (float frame : {0.0f, 40.0f, 80.0f}) {
    m->SetCurrentFrame(frame);
    plugin->model->FullPoseUpdate();
    Picture(("motion_" + std::to_string(static_cast<int>(frame))).c_str());
    EXPECT_GT(Share(Skin), 0.005);
    EXPECT_GT(Share([](uint32_t c) { return c == 0xFF00FFu; }), 0.0005);
  }
}

}  // namespace
