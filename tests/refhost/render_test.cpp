// The host's views: orthographic cameras, turning and framing, several
// views per redraw, and the pictures a person looks at.
#include "refhost/render.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "refhost/refhost.h"

namespace {

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { RefHostReset(); }
  RH_DOCUMENT* doc() { return RefHost().document; }

  static void Screen(const RH_SCENE& s, float x, float y, float z, float out[3]) {
    float in[3] = {x, y, z};
    ASSERT_TRUE(s.WorldToScreen(in, out));
  }
  // A square of side 2 at depth z facing +z, in one material.
  RH_OBJECT* Square(float z, int material) {
    RH_OBJECT* o = doc()->AddObject("square");
    o->AddVertex(MQPoint{-1, -1, z});
    o->AddVertex(MQPoint{1, -1, z});
    o->AddVertex(MQPoint{1, 1, z});
    o->AddVertex(MQPoint{-1, 1, z});
    o->AddFace({0, 1, 2, 3}, material);
    return o;
  }
  RH_MATERIAL* Material(float r, float g, float b) {
    RH_MATERIAL* m = doc()->AddMaterial("m");
    m->colour = MQColor{r, g, b};
    m->diffuse = 1, m->ambient = 0, m->emission = 0;
    return m;
  }
  static int Red(uint32_t c) { return c >> 16; }
  static int Green(uint32_t c) { return (c >> 8) & 0xFF; }
  static int Blue(uint32_t c) { return c & 0xFF; }
};

TEST_F(ViewsTest, OrthographicViewsMapBothWaysAndLookAlongTheirAxes) {
  RH_SCENE s;
  s.width = 400, s.height = 300;
  // Top view: looking down -y, world -z up on the screen.
  s.Ortho(MQPoint{0, 50, 0}, MQPoint{0, 0, 0}, 10, 1, 100);
  float c[3], right[3], far_side[3];
  Screen(s, 0, 0, 0, c);
  EXPECT_NEAR(c[0], 200, 1e-3);
  EXPECT_NEAR(c[1], 150, 1e-3);
  // Ten world units fill the height: one unit is 30 pixels either way.
  Screen(s, 1, 0, 0, right);
  EXPECT_NEAR(right[0] - c[0], 30, 1e-3);
  Screen(s, 0, 0, -1, far_side);
  EXPECT_NEAR(far_side[1] - c[1], -30, 1e-3);
  // Depth grows away from the eye, and the inverse mapping agrees.
  float low[3];
  Screen(s, 0, -5, 0, low);
  EXPECT_GT(low[2], c[2]);
  float back[3];
  ASSERT_TRUE(s.ScreenToWorld(low, back));
  EXPECT_NEAR(back[1], -5, 1e-3);
  EXPECT_NEAR(back[0], 0, 1e-3);
}

TEST_F(ViewsTest, OrbitKeepsTheDistanceAndFrameShowsTheWholeBox) {
  RH_SCENE s;
  s.LookAt(MQPoint{0, 0, 10}, MQPoint{0, 0, 0}, 45, 0.1f, 1000);
  s.Orbit(90, 0);
  // A quarter turn about y brings the eye from +z round to +x.
  EXPECT_NEAR(s.eye.x, 10, 1e-3);
  EXPECT_NEAR(s.eye.z, 0, 1e-3);
  s.Orbit(0, 120);  // the pitch stops short of the pole
  EXPECT_LT(s.eye.y, 10);
  EXPECT_NEAR(s.eye.x * s.eye.x + s.eye.y * s.eye.y + s.eye.z * s.eye.z, 100, 1e-2);

  const MQPoint lo{100, -20, 40}, hi{140, 180, 60};
  for (bool ortho : {false, true}) {
    if (ortho) s.Ortho(MQPoint{0, 0, 5}, MQPoint{0, 0, 0}, 1, 0.1f, 10);
    else s.LookAt(MQPoint{0, 0, 5}, MQPoint{0, 0, 0}, 45, 0.1f, 10);
    s.Frame(lo, hi);
    float centre[3];
    Screen(s, 120, 80, 50, centre);
    EXPECT_NEAR(centre[0], s.width / 2.0f, 0.5f);
    EXPECT_NEAR(centre[1], s.height / 2.0f, 0.5f);
    for (int i = 0; i < 8; ++i) {
      float p[3];
      Screen(s, i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, p);
      EXPECT_GE(p[0], 0);
      EXPECT_LE(p[0], s.width);
      EXPECT_GE(p[1], 0);
      EXPECT_LE(p[1], s.height);
      EXPECT_GT(p[2], 0);
      EXPECT_LT(p[2], 1);
    }
  }
}

TEST_F(ViewsTest, TheNearerFaceWinsWhateverTheOrder) {
  for (bool near_first : {false, true}) {
    RefHostReset();
    Material(1, 0, 0);
    Material(0, 0, 1);
    if (near_first) Square(1, 0), Square(-1, 1);
    else Square(-1, 1), Square(1, 0);
    RH_IMAGE im;
    RenderView(*doc(), doc()->scene, &im);
    uint32_t c = im.At(320, 240);
    EXPECT_GT(Red(c), 200) << near_first;
    EXPECT_EQ(Blue(c), 0) << near_first;
    // Outside the squares: the background, grey-blue and never black.
    uint32_t corner = im.At(2, 2);
    EXPECT_GT(Blue(corner), Red(corner));
    EXPECT_GT(Red(corner), 40);
  }
}

TEST_F(ViewsTest, VertexColourMaterialsShowTheCornersColours) {
  RH_MATERIAL* m = Material(0, 0, 0);
  m->value_258 = 1, m->emission = 1, m->diffuse = 0;
  RH_OBJECT* o = Square(0, 0);
  o->faces[0].colours = {0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u};  // red below, green above
  RH_IMAGE im;
  RenderView(*doc(), doc()->scene, &im);
  float low[3], high[3];
  Screen(doc()->scene, 0, -0.9f, 0, low);
  Screen(doc()->scene, 0, 0.9f, 0, high);
  uint32_t below = im.At(static_cast<int>(low[0]), static_cast<int>(low[1]));
  uint32_t above = im.At(static_cast<int>(high[0]), static_cast<int>(high[1]));
  EXPECT_GT(Red(below), 220);
  EXPECT_LT(Green(below), 30);
  EXPECT_GT(Green(above), 220);
  EXPECT_LT(Red(above), 30);
}

TEST_F(ViewsTest, ThePlugInsMarksShowOverTheBodyAndOnlyWhatTheyAskFor) {
  Material(0.5f, 0.5f, 0.5f);
  Square(1, 0);  // in front of the mark
  // A yellow line behind the square, as the plug-in draws a bone inside a body.
  RH_OBJECT* line = new RH_OBJECT();
  line->draw_object = true, line->instant = true, line->visibility = 2;
  line->display_colour_on = 1;
  line->display_colour[0] = 1, line->display_colour[1] = 1, line->display_colour[2] = 0;
  line->AddVertex(MQPoint{-0.5f, 0, -1});
  line->AddVertex(MQPoint{0.5f, 0, -1});
  line->faces.push_back(RH_FACE());
  line->faces.back().points = {0, 1};
  doc()->draw_objects.push_back(line);
  // A persistent drawing object without faces in its visibility shows none.
  RH_OBJECT* edges_only = new RH_OBJECT();
  edges_only->draw_object = true, edges_only->visibility = 1;
  for (MQPoint p : {MQPoint{2, 2, 0}, MQPoint{3, 2, 0}, MQPoint{3, 3, 0}}) edges_only->AddVertex(p);
  edges_only->AddFace({0, 1, 2}, 0);
  doc()->draw_objects.push_back(edges_only);

  RH_IMAGE im;
  RenderView(*doc(), doc()->scene, &im);
  float mid[3], inside[3];
  Screen(doc()->scene, 0, 0, -1, mid);
  Screen(doc()->scene, 2.7f, 2.4f, 0, inside);
  uint32_t on_line = im.At(static_cast<int>(mid[0]), static_cast<int>(mid[1]));
  EXPECT_EQ(on_line, 0xFFFF00u);
  // The background, the same along a row, shows through the triangle.
  int x = static_cast<int>(inside[0]), y = static_cast<int>(inside[1]);
  EXPECT_EQ(im.At(x, y), im.At(2, y));
}

TEST_F(ViewsTest, FourViewsDrawInTurnEachWithItsOwnMarks) {
  doc()->SetFourViews(true, MQPoint{-1, -1, -1}, MQPoint{1, 1, 1});
  ASSERT_EQ(doc()->ViewCount(), 4);
  EXPECT_EQ(RH_MQDoc_GetScene(doc(), 3), doc()->View(3));
  EXPECT_EQ(RH_MQDoc_GetScene(doc(), 4), nullptr);
  // A plug-in that draws one instant mark per view.
  static std::vector<std::pair<MQScene, size_t>> seen;
  seen.clear();
  RefHost().plugin_event = [](MQDocument d, int code, void* option) -> int {
    if (code != 110) return 0;
    MQScene scene = static_cast<MQScene>(static_cast<KEYVALUE*>(option)[0].value);
    size_t instant = 0;
    for (RH_OBJECT* o : static_cast<RH_DOCUMENT*>(d)->draw_objects) instant += o->instant ? 1 : 0;
    seen.push_back({scene, instant});
    int visibility = 1, one = 1;
    MQObject result = nullptr;
    KEYVALUE keys[] = {{"document", d}, {"visibility", &visibility}, {"instant", &one}, {"result", &result},
                       {nullptr, nullptr}};
    SEND_MSG_INFO info = {};
    info.option = keys;
    RH_MQ_SendMessage(200, &info);
    MQPoint p{0, 0, 0};
    RH_MQObj_AddVertex(result, &p);
    return 1;
  };
  RefHost().render_views = true;
  RefHost().keep_pass = true;
  RefHostDrawViews();
  ASSERT_EQ(seen.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].first, doc()->View(i));
    EXPECT_EQ(seen[i].second, 0u) << "a mark of an earlier view was still there";
    EXPECT_EQ(RefHost().last_pass[i].size(), 1u);
  }
  EXPECT_EQ(RefHost().images.size(), 4u);
  EXPECT_TRUE(doc()->draw_objects.empty());
  EXPECT_EQ(RefHost().draw_passes, 1);
  doc()->SetFourViews(false, MQPoint{}, MQPoint{});
  EXPECT_EQ(doc()->ViewCount(), 1);
}

// A ball of 24 x 12 faces standing on the floor, seen from the front.
RH_OBJECT* Ball(RH_DOCUMENT* doc, int material) {
  RH_OBJECT* o = doc->AddObject("ball");
  const int around = 24, rings = 12;
  o->AddVertex(MQPoint{0, 2, 0});
  for (int r = 1; r < rings; ++r)
    for (int a = 0; a < around; ++a) {
      const double pi = 3.14159265358979323846;
      double t = pi * r / rings, u = 2 * pi * a / around;
      o->AddVertex(MQPoint{static_cast<float>(sin(t) * cos(u)), static_cast<float>(1 + cos(t)),
                           static_cast<float>(sin(t) * sin(u))});
    }
  o->AddVertex(MQPoint{0, 0, 0});
  auto at = [](int r, int a) { return 1 + (r - 1) * around + (a % around); };
  for (int a = 0; a < around; ++a) {
    o->AddFace({0, at(1, a + 1), at(1, a)}, material);
    for (int r = 1; r + 1 < rings; ++r) o->AddFace({at(r, a), at(r, a + 1), at(r + 1, a + 1), at(r + 1, a)}, material);
    o->AddFace({at(rings - 1, a), at(rings - 1, a + 1), (rings - 1) * around + 1}, material);
  }
  return o;
}

// The largest change of colour between neighbouring pixels along a row.
int LargestStep(const RH_IMAGE& im, int y, int x0, int x1) {
  int most = 0;
  for (int x = x0; x < x1; ++x) {
    uint32_t a = im.At(x, y), b = im.At(x + 1, y);
    for (int shift : {0, 8, 16}) most = std::max(most, abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

TEST_F(ViewsTest, ShadedFacesAreSmoothAndLitOverAFloorWithAShadow) {
  Material(0.9f, 0.7f, 0.6f);
  Ball(doc(), 0);
  RH_SCENE& s = doc()->scene;
  s.LookAt(MQPoint{0, 2.5f, 6}, MQPoint{0, 1, 0}, 45, 0.1f, 100);
  RH_IMAGE plain, shaded;
  RenderView(*doc(), s, &plain);
  RH_RENDER_STYLE style;
  style.shaded = true;
  RenderView(*doc(), s, &shaded, style);
  // Across the ball's middle: flat faces change colour in steps from face
  // to face, smooth ones a little from pixel to pixel.
  float left[3], right[3];
  Screen(s, -0.6f, 1, 0.8f, left);
  Screen(s, 0.6f, 1, 0.8f, right);
  int y = static_cast<int>(left[1]), x0 = static_cast<int>(left[0]), x1 = static_cast<int>(right[0]);
  EXPECT_GE(LargestStep(plain, y, x0, x1), 6);
  EXPECT_LE(LargestStep(shaded, y, x0, x1), 4);
  // Lit from over the eye's left shoulder: the upper left of the ball is
  // brighter than its lower right.
  float upper_left[3], lower_right[3];
  Screen(s, -0.5f, 1.6f, 0.6f, upper_left);
  Screen(s, 0.5f, 0.4f, 0.6f, lower_right);
  EXPECT_GT(Red(shaded.At(static_cast<int>(upper_left[0]), static_cast<int>(upper_left[1]))),
            Red(shaded.At(static_cast<int>(lower_right[0]), static_cast<int>(lower_right[1]))) + 30);
  // A floor under it, the ball's shadow darker than the floor beside it;
  // the plain view shows the background there.
  float under[3], beside[3];
  Screen(s, -0.95f, 0, 0.2f, under);
  Screen(s, 1.15f, 0, 0.2f, beside);
  uint32_t shadow = shaded.At(static_cast<int>(under[0]), static_cast<int>(under[1]));
  uint32_t floor = shaded.At(static_cast<int>(beside[0]), static_cast<int>(beside[1]));
  EXPECT_LT(Green(shadow) + 20, Green(floor));
  EXPECT_LE(Red(shadow), Blue(shadow));  // the floor's grey, not the ball

  EXPECT_NE(floor, shaded.At(static_cast<int>(beside[0]), 2));
  EXPECT_EQ(plain.At(static_cast<int>(beside[0]), static_cast<int>(beside[1])),
            plain.At(0, static_cast<int>(beside[1])));
}

TEST_F(ViewsTest, NormalsFollowThePositionsDrawnNow) {
  // The same faces with their points moved: the ball squashed into a disc
  // facing the eye shades as one flat face, evenly.
  Material(0.9f, 0.7f, 0.6f);
  RH_OBJECT* o = Ball(doc(), 0);
  RH_SCENE& s = doc()->scene;
  s.LookAt(MQPoint{0, 1, 6}, MQPoint{0, 1, 0}, 45, 0.1f, 100);
  RH_RENDER_STYLE style;
  style.shaded = true;
  for (RH_VERTEX& v : o->vertices) v.pos.z = v.pos.z > 0 ? 0.001f : 0.0f;
  RH_IMAGE im;
  RenderView(*doc(), s, &im, style);
  float left[3], right[3];
  Screen(s, -0.6f, 1, 0, left);
  Screen(s, 0.6f, 1, 0, right);
  EXPECT_LE(LargestStep(im, static_cast<int>(left[1]), static_cast<int>(left[0]), static_cast<int>(right[0])), 1);
}

TEST_F(ViewsTest, SupersampledPicturesHaveSoftEdges) {
  Material(1, 0, 0);
  Square(0, 0);
  RH_SCENE& s = doc()->scene;
  s.LookAt(MQPoint{0.3f, 0.2f, 4}, MQPoint{0, 0, 0}, 45, 0.1f, 100);
  // The square's slanted edge: only the red and the background's colours
  // plainly, colours in between when rendered larger and scaled down.
  RH_IMAGE sharp, soft;
  RenderView(*doc(), s, &sharp);
  RH_RENDER_STYLE style;
  style.supersample = 3;
  RenderView(*doc(), s, &soft, style);
  ASSERT_EQ(soft.width, s.width);
  auto between = [](const RH_IMAGE& im) {
    int n = 0;
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        uint32_t c = im.At(x, y);
        int r = Red(c), b = Blue(c);
        if (b < 40 && r > 60 && r < 170) ++n;  // neither red (about 240) nor the background (blue over red)
      }
    return n;
  };
  EXPECT_EQ(between(sharp), 0);
  EXPECT_GT(between(soft), 100);
}

}  // namespace
