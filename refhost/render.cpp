#include "refhost/render.h"

#include <math.h>

#include <algorithm>

#include "refhost/refhost.h"

namespace {

struct COLOUR {
  float r, g, b;  // 0..1
};

COLOUR operator*(const COLOUR& c, float k) { return COLOUR{c.r * k, c.g * k, c.b * k}; }
COLOUR operator+(const COLOUR& a, const COLOUR& b) { return COLOUR{a.r + b.r, a.g + b.g, a.b + b.b}; }
COLOUR Mix(const COLOUR& a, const COLOUR& b, float t) { return a * (1 - t) + b * t; }

struct DIR {
  float x, y, z;
};

DIR operator*(const DIR& d, float k) { return DIR{d.x * k, d.y * k, d.z * k}; }
DIR operator+(const DIR& a, const DIR& b) { return DIR{a.x + b.x, a.y + b.y, a.z + b.z}; }
float Dot(const DIR& a, const DIR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DIR Unit(const DIR& d) {
  float l = sqrtf(Dot(d, d));
  return l > 0 ? d * (1 / l) : DIR{0, 1, 0};
}

// A vertex on the screen: pixel x, y and the depth 0..1.
struct SCREEN_POINT {
  float x, y, z;
  bool ok;
};

const COLOUR kDefaultFace = {0.8f, 0.8f, 0.8f};
const COLOUR kSceneEdge = {0.12f, 0.12f, 0.14f};
const COLOUR kSceneEdgeDrawn = {0.25f, 0.25f, 0.28f};
const COLOUR kFloor = {0.50f, 0.52f, 0.56f};
const COLOUR kGrid = {0.40f, 0.42f, 0.46f};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::max(0.0f, std::min(1.0f, v)) * 255.0f + 0.5f); }

COLOUR Unpack(uint32_t abgr) {
  return COLOUR{(abgr & 0xFF) / 255.0f, ((abgr >> 8) & 0xFF) / 255.0f, ((abgr >> 16) & 0xFF) / 255.0f};
}

// The background: a quiet gradient, lighter at the top, as modellers draw it.
COLOUR Background(int y, int height) {
  float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
  return COLOUR{(96 - 40 * t) / 255.0f, (100 - 42 * t) / 255.0f, (112 - 44 * t) / 255.0f};
}

// How a shaded surface is lit, in world directions: a key light from over
// the eye's left shoulder, a weaker fill from the right, a sky above and a
// darker ground below, and a little shine.
struct LIGHTING {
  DIR key, fill, to_eye, half;

  COLOUR Shade(const COLOUR& base, DIR n) const {
    if (Dot(n, to_eye) < 0) n = n * -1.0f;  // both sides alike
    float ambient = 0.30f + 0.10f * n.y;
    float light = ambient + 0.70f * std::max(0.0f, Dot(n, key)) + 0.22f * std::max(0.0f, Dot(n, fill));
    float shine = powf(std::max(0.0f, Dot(n, half)), 40) * 0.18f;
    float rim = powf(1 - std::max(0.0f, Dot(n, to_eye)), 3) * 0.12f;
    return base * light + COLOUR{shine + rim, shine + rim, shine + rim * 1.2f};
  }
};

class RASTER {
 public:
  RASTER(RH_IMAGE* image) : im_(image) {}

  void Plot(int x, int y, float z, const COLOUR& c, bool depth_test) {
    if (x < 0 || y < 0 || x >= im_->width || y >= im_->height) return;
    size_t i = static_cast<size_t>(y) * im_->width + x;
    if (depth_test) {
      if (z >= im_->depth[i]) return;
      im_->depth[i] = z;
    }
    im_->rgb[i * 3] = Byte(c.r);
    im_->rgb[i * 3 + 1] = Byte(c.g);
    im_->rgb[i * 3 + 2] = Byte(c.b);
  }

  // Calls pixel(x, y, w0, w1, w2) for every pixel centre inside the
  // triangle, with its barycentric weights; both windings are drawn.
  template <typename PIXEL>
  void Cover(const SCREEN_POINT p[3], PIXEL pixel) {
    float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (fabsf(area) < 1e-6f) return;
    int x0 = std::max(0, static_cast<int>(floorf(std::min({p[0].x, p[1].x, p[2].x}))));
    int x1 = std::min(im_->width - 1, static_cast<int>(ceilf(std::max({p[0].x, p[1].x, p[2].x}))));
    int y0 = std::max(0, static_cast<int>(floorf(std::min({p[0].y, p[1].y, p[2].y}))));
    int y1 = std::min(im_->height - 1, static_cast<int>(ceilf(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
        float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        pixel(x, y, w0, w1, w2);
      }
  }

  // A triangle with a colour per corner, interpolated across it.
  void Triangle(const SCREEN_POINT p[3], const COLOUR c[3]) {
    Cover(p, [&](int x, int y, float w0, float w1, float w2) {
      float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
      Plot(x, y, z, c[0] * w0 + c[1] * w1 + c[2] * w2, true);
    });
  }

  // A triangle with a colour and a normal per corner, lit per pixel.
  void ShadedTriangle(const SCREEN_POINT p[3], const COLOUR c[3], const DIR n[3], const LIGHTING& light) {
    Cover(p, [&](int x, int y, float w0, float w1, float w2) {
      float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
      size_t i = static_cast<size_t>(y) * im_->width + x;
      if (z >= im_->depth[i]) return;
      Plot(x, y, z, light.Shade(c[0] * w0 + c[1] * w1 + c[2] * w2, Unit(n[0] * w0 + n[1] * w1 + n[2] * w2)), true);
    });
  }

  // A line from a to b, `width` pixels wide; `bias` pulls it towards the
  // eye so that edges lying on faces show.
  void Line(const SCREEN_POINT& a, const SCREEN_POINT& b, const COLOUR& c, bool depth_test, float bias, int width) {
    float dx = b.x - a.x, dy = b.y - a.y;
    int steps = static_cast<int>(std::max(fabsf(dx), fabsf(dy)));
    // A line running far off the screen is not worth walking pixel by pixel.
    if (steps > 4 * (im_->width + im_->height)) return;
    for (int i = 0; i <= steps; ++i) {
      float t = steps > 0 ? static_cast<float>(i) / steps : 0;
      int x = static_cast<int>(floorf(a.x + dx * t)), y = static_cast<int>(floorf(a.y + dy * t));
      float z = a.z + (b.z - a.z) * t - bias;
      for (int u = 0; u < width; ++u)
        for (int v = 0; v < width; ++v)
          if (u == 0 || v == 0 || width > 2) Plot(x + u, y + v, z, c, depth_test);
    }
  }

  void Dot(const SCREEN_POINT& p, int size, const COLOUR& c, bool depth_test) {
    int x0 = static_cast<int>(floorf(p.x)) - size / 2, y0 = static_cast<int>(floorf(p.y)) - size / 2;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x) Plot(x, y, p.z - 1e-4f, c, depth_test);
  }

 private:
  RH_IMAGE* im_;
};

class VIEW_RENDERER {
 public:
  VIEW_RENDERER(const RH_DOCUMENT& doc, const RH_SCENE& scene, RH_IMAGE* image, const RH_RENDER_STYLE& style)
      : doc_(doc), scene_(scene), raster_(image), image_(image), style_(style) {
    // The camera's axes in world space: the columns of the view matrix's
    // rotation (x right, y up, z towards the eye).
    auto axis = [&scene](int c) { return DIR{scene.view[c], scene.view[4 + c], scene.view[8 + c]}; };
    DIR right = axis(0), up = axis(1), back = axis(2);
    to_eye_[0] = back.x, to_eye_[1] = back.y, to_eye_[2] = back.z;
    light_.to_eye = Unit(back);
    light_.key = Unit(right * -0.45f + up * 0.65f + back * 0.6f);
    light_.fill = Unit(right * 0.7f + up * 0.1f + back * 0.5f);
    light_.half = Unit(light_.key + light_.to_eye);
  }

  void Run() {
    if (style_.shaded) Floor();
    for (const RH_OBJECT* o : doc_.objects)
      if (o->visible != 0) Object(*o, false);
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (!o->instant) Object(*o, true);
    // The plug-in's marks: a depth buffer of their own, in front of the scene.
    std::fill(image_->depth.begin(), image_->depth.end(), 2.0f);
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (o->instant && (o->visibility & 4)) Faces(*o, Project(*o), false);
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (o->instant) Marks(*o, Project(*o));
  }

 private:
  bool Screen(float x, float y, float z, SCREEN_POINT* s) const {
    float in[3] = {x, y, z}, out[3];
    s->ok = scene_.WorldToScreen(in, out) && out[2] >= 0 && out[2] <= 1;
    s->x = out[0], s->y = out[1], s->z = out[2];
    return s->ok;
  }

  std::vector<SCREEN_POINT> Project(const RH_OBJECT& o) const {
    std::vector<SCREEN_POINT> s(o.vertices.size());
    for (size_t i = 0; i < o.vertices.size(); ++i) {
      const MQPoint& p = o.vertices[i].pos;
      Screen(p.x, p.y, p.z, &s[i]);
    }
    return s;
  }

  // The material of a face: the document's own materials first, then the
  // drawing materials, as the host numbers them.
  const RH_MATERIAL* Material(int index) const {
    if (index < 0) return nullptr;
    size_t i = static_cast<size_t>(index);
    if (i < doc_.materials.size()) return doc_.materials[i];
    i -= doc_.materials.size();
    return i < doc_.draw_materials.size() ? doc_.draw_materials[i] : nullptr;
  }

  // A face's normal times twice its area (Newell's sum over its corners).
  static DIR FaceNormal(const RH_OBJECT& o, const RH_FACE& f) {
    double n[3] = {0, 0, 0};
    const MQPoint& a = o.vertices[f.points[0]].pos;
    for (size_t i = 1; i + 1 < f.points.size(); ++i) {
      const MQPoint& b = o.vertices[f.points[i]].pos;
      const MQPoint& c = o.vertices[f.points[i + 1]].pos;
      double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
      n[0] += u[1] * v[2] - u[2] * v[1];
      n[1] += u[2] * v[0] - u[0] * v[2];
      n[2] += u[0] * v[1] - u[1] * v[0];
    }
    return DIR{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
  }

  // Lit from the eye, both sides alike.
  float Light(const RH_OBJECT& o, const RH_FACE& f) const {
    DIR n = FaceNormal(o, f);
    double l = sqrt(Dot(n, n));
    if (l == 0) return 1;
    return static_cast<float>(fabs((n.x * to_eye_[0] + n.y * to_eye_[1] + n.z * to_eye_[2]) / l));
  }

  static bool Usable(const RH_FACE& f, size_t vertices) {
    if (f.points.size() < 3) return false;
    for (int v : f.points)
      if (v < 0 || static_cast<size_t>(v) >= vertices) return false;
    return true;
  }

  // Each point's normal: the sum of the faces around it, each weighted by
  // its area.
  static std::vector<DIR> PointNormals(const RH_OBJECT& o) {
    std::vector<DIR> n(o.vertices.size(), DIR{0, 0, 0});
    for (const RH_FACE& f : o.faces) {
      if (!Usable(f, o.vertices.size())) continue;
      DIR fn = FaceNormal(o, f);
      for (int v : f.points) n[static_cast<size_t>(v)] = n[static_cast<size_t>(v)] + fn;
    }
    for (DIR& d : n) d = Unit(d);
    return n;
  }

  void Faces(const RH_OBJECT& o, const std::vector<SCREEN_POINT>& s, bool smooth) {
    std::vector<DIR> normals;
    if (smooth) normals = PointNormals(o);
    for (const RH_FACE& f : o.faces) {
      if (!Usable(f, s.size())) continue;
      const RH_MATERIAL* m = Material(f.material);
      bool vertex_colours = m != nullptr && m->value_258 != 0 && f.colours.size() == f.points.size();
      COLOUR base = m != nullptr ? COLOUR{m->colour.r, m->colour.g, m->colour.b} : kDefaultFace;
      float diffuse = m != nullptr ? m->diffuse : 0.8f, ambient = m != nullptr ? m->ambient : 0.6f;
      float emission = m != nullptr ? m->emission : 0.0f;
      float k = smooth ? 1.0f : std::min(1.0f, emission + 0.25f * ambient + 1.1f * diffuse * Light(o, f));
      auto corner = [&](size_t i) { return (vertex_colours ? Unpack(f.colours[i]) : base) * k; };
      for (size_t i = 1; i + 1 < f.points.size(); ++i) {
        const size_t idx[3] = {0, i, i + 1};
        SCREEN_POINT p[3];
        COLOUR c[3];
        DIR n[3];
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
          size_t v = static_cast<size_t>(f.points[idx[j]]);
          ok = ok && s[v].ok;
          p[j] = s[v], c[j] = corner(idx[j]);
          if (smooth) n[j] = normals[v];
        }
        if (!ok) continue;
        if (smooth) raster_.ShadedTriangle(p, c, n, light_);
        else raster_.Triangle(p, c);
      }
    }
  }

  // Edges of a face: a face of two points is one line, a polygon a loop.
  template <typename LINE>
  void EachEdge(const RH_OBJECT& o, const std::vector<SCREEN_POINT>& s, LINE line) {
    for (const RH_FACE& f : o.faces) {
      size_t n = f.points.size();
      if (n < 2) continue;
      for (size_t i = 0; i < (n == 2 ? 1 : n); ++i) {
        int a = f.points[i], b = f.points[(i + 1) % n];
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= s.size() || static_cast<size_t>(b) >= s.size()) continue;
        if (s[a].ok && s[b].ok) line(s[a], s[b]);
      }
    }
  }

  // A host object, or a persistent drawing object (a display copy).
  void Object(const RH_OBJECT& o, bool drawing) {
    std::vector<SCREEN_POINT> s = Project(o);
    int flags = drawing ? o.visibility : 7;
    if (flags & 4) Faces(o, s, style_.shaded);
    // Shaded, a mesh shows as a surface: its edges and points only where
    // it has no faces to show.
    if (style_.shaded && (flags & 4)) return;
    int width = style_.supersample;
    // The host shows its own objects' edges; a drawing object's when asked.
    if (!drawing || (flags & 2)) {
      const COLOUR& c = drawing ? kSceneEdgeDrawn : kSceneEdge;
      EachEdge(o, s, [&](const SCREEN_POINT& a, const SCREEN_POINT& b) { raster_.Line(a, b, c, true, 2e-4f, width); });
    }
    if (drawing && (flags & 1))
      for (const SCREEN_POINT& p : s)
        if (p.ok) raster_.Dot(p, 2 * width, kSceneEdge, true);
  }

  void Marks(const RH_OBJECT& o, const std::vector<SCREEN_POINT>& s) {
    COLOUR c = o.display_colour_on ? COLOUR{o.display_colour[0], o.display_colour[1], o.display_colour[2]}
                                   : COLOUR{1, 1, 1};
    int width = 2 * style_.supersample;
    if (o.visibility & 2)
      EachEdge(o, s, [&](const SCREEN_POINT& a, const SCREEN_POINT& b) { raster_.Line(a, b, c, false, 0, width); });
    if (o.visibility & 1)
      for (const SCREEN_POINT& p : s)
        if (p.ok) raster_.Dot(p, 5 * style_.supersample, c, false);
  }

  // The floor under what is shown: tiles fading into the background far
  // out, a grid of round steps, and the shadow of everything above it cast
  // by a light almost overhead.
  void Floor() {
    MQPoint lo, hi;
    if (!doc_.ShownBounds(&lo, &hi)) return;
    float level = std::min(0.0f, lo.y);
    float cx = (lo.x + hi.x) / 2, cz = (lo.z + hi.z) / 2;
    float reach = 1.6f * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-3f});
    float step = powf(10, floorf(log10f(reach / 4)));
    if (reach / step > 20) step *= 5;
    else if (reach / step > 8) step *= 2;
    // The shadow: everything shown, pressed onto the floor along the light.
    std::vector<uint8_t> shade(static_cast<size_t>(image_->width) * image_->height, 0);
    const DIR sun = Unit(DIR{0.12f, 1, 0.15f});
    auto cast = [&](const RH_OBJECT& o) {
      std::vector<SCREEN_POINT> s(o.vertices.size());
      for (size_t i = 0; i < o.vertices.size(); ++i) {
        const MQPoint& p = o.vertices[i].pos;
        float t = (p.y - level) / sun.y;
        Screen(p.x - sun.x * t, level, p.z - sun.z * t, &s[i]);
      }
      for (const RH_FACE& f : o.faces) {
        if (!Usable(f, s.size())) continue;
        for (size_t i = 1; i + 1 < f.points.size(); ++i) {
          SCREEN_POINT p[3] = {s[f.points[0]], s[f.points[i]], s[f.points[i + 1]]};
          if (p[0].ok && p[1].ok && p[2].ok)
            raster_.Cover(p, [&](int x, int y, float, float, float) {
              shade[static_cast<size_t>(y) * image_->width + x] = 1;
            });
        }
      }
    };
    for (const RH_OBJECT* o : doc_.objects)
      if (o->visible != 0) cast(*o);
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (!o->instant && (o->visibility & 4)) cast(*o);

    // Faded with the distance from what stands on it, and towards the far
    // plane of a perspective view, where the floor is cut off.
    const MQPoint& eye = scene_.eye;
    float far = scene_.ortho_height > 0 ? 3.4e38f : scene_.far_z;
    auto fade = [&](float x, float z) {
      float d = sqrtf((x - cx) * (x - cx) + (z - cz) * (z - cz)) / reach;
      float e = sqrtf((x - eye.x) * (x - eye.x) + (level - eye.y) * (level - eye.y) + (z - eye.z) * (z - eye.z));
      float f = std::max((d - 0.35f) / 0.6f, (e - 0.7f * far) / (0.25f * far));
      return std::min(1.0f, std::max(0.0f, f));
    };
    const int tiles = 24;
    float size = 2 * reach / tiles;
    for (int a = 0; a < tiles; ++a)
      for (int b = 0; b < tiles; ++b) {
        float x0 = cx - reach + a * size, z0 = cz - reach + b * size;
        float xs[4] = {x0, x0 + size, x0 + size, x0}, zs[4] = {z0, z0, z0 + size, z0 + size};
        SCREEN_POINT p[4];
        float far[4];
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
          ok = Screen(xs[k], level, zs[k], &p[k]) && ok;
          far[k] = fade(xs[k], zs[k]);
        }
        if (!ok) continue;
        for (int t = 1; t < 3; ++t) {
          SCREEN_POINT q[3] = {p[0], p[t], p[t + 1]};
          float f[3] = {far[0], far[t], far[t + 1]};
          raster_.Cover(q, [&](int x, int y, float w0, float w1, float w2) {
            float z = w0 * q[0].z + w1 * q[1].z + w2 * q[2].z;
            COLOUR ground = shade[static_cast<size_t>(y) * image_->width + x] ? kFloor * 0.62f : kFloor;
            // Far out the floor melts into the background behind it.
            raster_.Plot(x, y, z, Mix(ground, Background(y, image_->height), w0 * f[0] + w1 * f[1] + w2 * f[2]), true);
          });
        }
      }
    // Grid lines, each in pieces so that a piece behind the eye drops alone.
    int lines = static_cast<int>(reach / step);
    for (int i = -lines; i <= lines; ++i)
      for (int along = 0; along < 2; ++along)
        for (int piece = 0; piece < tiles; ++piece) {
          float u = (along ? cz : cx) + i * step;
          float v0 = (along ? cx : cz) - reach + piece * size, v1 = v0 + size;
          SCREEN_POINT a, b;
          bool ok = along ? Screen(v0, level, u, &a) && Screen(v1, level, u, &b)
                          : Screen(u, level, v0, &a) && Screen(u, level, v1, &b);
          if (!ok) continue;
          float f = along ? fade((v0 + v1) / 2, u) : fade(u, (v0 + v1) / 2);
          COLOUR grid = Mix(kGrid, Background(static_cast<int>((a.y + b.y) / 2), image_->height), f);
          raster_.Line(a, b, grid, true, 1e-5f, std::max(1, style_.supersample * 2 / 3));
        }
  }

  const RH_DOCUMENT& doc_;
  const RH_SCENE& scene_;
  RASTER raster_;
  RH_IMAGE* image_;
  RH_RENDER_STYLE style_;
  double to_eye_[3];
  LIGHTING light_;
};

void Paint(const RH_DOCUMENT& doc, const RH_SCENE& scene, RH_IMAGE* image, const RH_RENDER_STYLE& style) {
  image->Resize(scene.width, scene.height);
  for (int y = 0; y < image->height; ++y) {
    COLOUR c = Background(y, image->height);
    for (int x = 0; x < image->width; ++x) {
      uint8_t* p = &image->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
      p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b);
    }
  }
  VIEW_RENDERER(doc, scene, image, style).Run();
}

}  // namespace

void RH_IMAGE::Resize(int w, int h) {
  width = std::max(0, w);
  height = std::max(0, h);
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  depth.assign(static_cast<size_t>(width) * height, 2.0f);
}

uint32_t RH_IMAGE::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
}

void RenderView(const RH_DOCUMENT& doc, const RH_SCENE& scene, RH_IMAGE* image, const RH_RENDER_STYLE& style) {
  int k = std::max(1, std::min(style.supersample, 4));
  if (k == 1) {
    Paint(doc, scene, image, style);
    return;
  }
  // Larger, then each pixel the mean of its k x k samples.
  RH_SCENE large = scene;
  large.width = scene.width * k, large.height = scene.height * k;
  RH_RENDER_STYLE large_style = style;
  large_style.supersample = k;
  RH_IMAGE big;
  Paint(doc, large, &big, large_style);
  image->Resize(scene.width, scene.height);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      unsigned sum[3] = {0, 0, 0};
      float nearest = 2.0f;
      for (int v = 0; v < k; ++v)
        for (int u = 0; u < k; ++u) {
          size_t i = static_cast<size_t>(y * k + v) * big.width + (x * k + u);
          for (int c = 0; c < 3; ++c) sum[c] += big.rgb[i * 3 + c];
          nearest = std::min(nearest, big.depth[i]);
        }
      size_t o = static_cast<size_t>(y) * image->width + x;
      for (int c = 0; c < 3; ++c) image->rgb[o * 3 + c] = static_cast<uint8_t>((sum[c] + k * k / 2) / (k * k));
      image->depth[o] = nearest;
    }
}
