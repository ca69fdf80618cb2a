// The scenario language's commands for the host's views: how many views,
// the camera, pictures of what they show (PNG, and animated GIF frames),
// and checks of what the plug-in drew.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "refhost/gif.h"
#include "refhost/png.h"
#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"

namespace {

std::string Word(const STEP& s, size_t i) { return i < s.args.size() ? Unquote(s.args[i]) : std::string(); }

bool Number(STEP& s, size_t i, float* v) {
  if (ParseFloat(Word(s, i), v)) return true;
  s.error = "\"" + Word(s, i) + "\" is not a number";
  return false;
}

// What the views show now, or a unit box around the origin when nothing is.
void Bounds(MQPoint* lo, MQPoint* hi) {
  if (!RefHost().document->ShownBounds(lo, hi)) *lo = MQPoint{-1, -1, -1}, *hi = MQPoint{1, 1, 1};
}

// The views side by side, two to a row, as a modeller lays them out.
void Tile(const std::vector<RH_IMAGE>& views, std::vector<uint8_t>* rgb, int* width, int* height) {
  int w = views.empty() ? 0 : views[0].width, h = views.empty() ? 0 : views[0].height;
  int columns = views.size() > 1 ? 2 : 1, rows = static_cast<int>((views.size() + 1) / 2);
  *width = w * columns, *height = h * rows;
  rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
  for (size_t i = 0; i < views.size(); ++i) {
    if (views[i].width != w || views[i].height != h) continue;
    int x0 = static_cast<int>(i % 2) * w, y0 = static_cast<int>(i / 2) * h;
    for (int y = 0; y < h; ++y)
      memcpy(&(*rgb)[(static_cast<size_t>(y0 + y) * *width + x0) * 3], &views[i].rgb[static_cast<size_t>(y) * w * 3],
             static_cast<size_t>(w) * 3);
  }
}

// How much larger the pictures are rendered than the views (render-style).
int g_picture_supersample = 1;

// Draws the views now, so that the pictures show the present state.
void DrawNow() {
  REFHOST& host = RefHost();
  host.render_views = true;
  host.render_style.supersample = g_picture_supersample;
  RefHostDrawViews();
  host.render_style.supersample = 1;
}

GIF_WRITER g_gif;
bool g_gif_open = false;

}  // namespace

// views 1|4: the perspective view alone, or with front, side and top.
STEP_RESULT Views(STEP& s) {
  std::string n = Word(s, 0);
  if (n != "1" && n != "4") return Fail(s, "views takes 1 or 4");
  MQPoint lo, hi;
  Bounds(&lo, &hi);
  RefHost().document->SetFourViews(n == "4", lo, hi);
  Redraw();
  return STEP_DONE;
}

// render on|off: whether the host renders its views at every drawing pass
// (off for timings: rendering is the host's work, not the plug-in's).
STEP_RESULT RenderSwitch(STEP& s) {
  std::string w = Word(s, 0);
  if (w != "on" && w != "off") return Fail(s, "render takes on or off");
  RefHost().render_views = w == "on";
  return STEP_DONE;
}

// render-style plain|shaded [SUPERSAMPLE]: the views drawn plainly (flat
// faces lit from the eye: the default, whose colours checks compare) or
// shaded (smooth, lit, on a floor); the pictures of render-views and
// gif-frame rendered SUPERSAMPLE times larger and scaled down (1 to 4).
STEP_RESULT RenderStyle(STEP& s) {
  std::string how = Word(s, 0);
  if (how != "plain" && how != "shaded") return Fail(s, "render-style takes plain or shaded");
  float k = 1;
  if (s.args.size() > 1 && !Number(s, 1, &k)) return STEP_FAIL;
  if (!(k >= 1 && k <= 4) || k != static_cast<int>(k)) return Fail(s, "the supersample is 1, 2, 3 or 4");
  RefHost().render_style.shaded = how == "shaded";
  g_picture_supersample = static_cast<int>(k);
  Redraw();
  return STEP_DONE;
}

// camera frame | orbit YAW PITCH | look EX EY EZ TX TY TZ [FOV]
STEP_RESULT Camera(STEP& s) {
  RH_DOCUMENT* doc = RefHost().document;
  std::string how = Word(s, 0);
  if (how == "frame") {
    MQPoint lo, hi;
    Bounds(&lo, &hi);
    for (int i = 0; i < doc->ViewCount(); ++i) doc->View(i)->Frame(lo, hi);
  } else if (how == "orbit") {
    float yaw, pitch;
    if (!Number(s, 1, &yaw) || !Number(s, 2, &pitch)) return STEP_FAIL;
    doc->scene.Orbit(yaw, pitch);
  } else if (how == "look") {
    float v[7] = {0, 0, 0, 0, 0, 0, doc->scene.fov_y};
    for (size_t i = 0; i < 6; ++i)
      if (!Number(s, i + 1, &v[i])) return STEP_FAIL;
    if (s.args.size() > 7 && !Number(s, 7, &v[6])) return STEP_FAIL;
    // The depth range stays, unless the target would fall outside it.
    float near_z = doc->scene.near_z, far_z = doc->scene.far_z;
    float distance = sqrtf((v[3] - v[0]) * (v[3] - v[0]) + (v[4] - v[1]) * (v[4] - v[1]) + (v[5] - v[2]) * (v[5] - v[2]));
    if (!(distance > near_z * 10 && distance < far_z / 2)) near_z = distance / 100, far_z = distance * 10;
    doc->scene.LookAt(MQPoint{v[0], v[1], v[2]}, MQPoint{v[3], v[4], v[5]}, v[6], near_z, far_z);
  } else {
    return Fail(s, "camera takes frame, orbit or look");
  }
  Redraw();
  return STEP_DONE;
}

// render-views NAME: every view drawn now, written as NAME.png.
STEP_RESULT RenderViews(STEP& s) {
  DrawNow();
  std::vector<uint8_t> rgb;
  int w, h;
  Tile(RefHost().images, &rgb, &w, &h);
  std::string path = ResolvePath(Word(s, 0) + ".png", true);
  if (!WritePng(path.c_str(), rgb.data(), w, h)) return Fail(s, "cannot write " + path);
  Say("views: %s", path.c_str());
  return STEP_DONE;
}

// gif-frame [DELAY]: the views drawn now become the next frame of the
// animation, shown DELAY hundredths of a second (4 by default).
STEP_RESULT GifFrame(STEP& s) {
  float delay = 4;
  if (s.args.size() > 0 && !Number(s, 0, &delay)) return STEP_FAIL;
  DrawNow();
  std::vector<uint8_t> rgb;
  int w, h;
  Tile(RefHost().images, &rgb, &w, &h);
  if (!g_gif_open) {
    g_gif = GIF_WRITER();
    g_gif.Begin(w, h);
    g_gif_open = true;
  }
  if (!g_gif.AddFrame(rgb.data(), w, h, static_cast<int>(delay))) return Fail(s, "the views changed size");
  return STEP_DONE;
}

// gif-save NAME: the frames so far, written as NAME.gif.
STEP_RESULT GifSave(STEP& s) {
  if (!g_gif_open) return Fail(s, "no frames to save (gif-frame first)");
  g_gif.Finish();
  g_gif_open = false;
  std::string path = ResolvePath(Word(s, 0) + ".gif", true);
  if (!WriteFileBytes(path.c_str(), g_gif.bytes)) return Fail(s, "cannot write " + path);
  Say("animation: %s", path.c_str());
  return STEP_DONE;
}

// expect drawn #RRGGBB MIN [MAX]: the first view's latest drawing pass held
// MIN to MAX of the plug-in's marks (instant drawing objects) in that
// display colour.
STEP_RESULT ExpectDrawn(STEP& s) {
  REFHOST& host = RefHost();
  host.keep_pass = true;
  DrawNow();
  std::string word = Word(s, 1);
  unsigned colour = 0;
  if (word.size() != 7 || word[0] != '#' || sscanf(word.c_str() + 1, "%6x", &colour) != 1)
    return Fail(s, "colours are #RRGGBB");
  float lo, hi = 1e9f;
  if (!Number(s, 2, &lo) || (s.args.size() > 3 && !Number(s, 3, &hi))) return STEP_FAIL;
  int n = 0;
  if (!host.last_pass.empty())
    for (const RH_OBJECT& o : host.last_pass[0]) {
      unsigned c = static_cast<unsigned>(o.display_colour[0] * 255 + 0.5f) << 16 |
                   static_cast<unsigned>(o.display_colour[1] * 255 + 0.5f) << 8 |
                   static_cast<unsigned>(o.display_colour[2] * 255 + 0.5f);
      if (o.display_colour_on && c == colour) ++n;
    }
  if (n < lo || n > hi) {
    char why[128];
    snprintf(why, sizeof why, "%d marks drawn in #%06X", n, colour);
    return Fail(s, why);
  }
  return STEP_DONE;
}
