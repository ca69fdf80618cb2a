#include "refhost/render.h"

#include <math.h>

#include <algorithm>

#include "refhost/refhost.h"

namespace {

struct COLOUR {
  float r, g, b;  // 0..1
};

// A vertex on the screen: pixel x, y and the depth 0..1.
struct SCREEN_POINT {
  float x, y, z;
  bool ok;
};

const COLOUR kDefaultFace = {0.8f, 0.8f, 0.8f};
const COLOUR kSceneEdge = {0.12f, 0.12f, 0.14f};
const COLOUR kSceneEdgeDrawn = {0.25f, 0.25f, 0.28f};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::max(0.0f, std::min(1.0f, v)) * 255.0f + 0.5f); }

COLOUR Unpack(uint32_t abgr) {
  return COLOUR{(abgr & 0xFF) / 255.0f, ((abgr >> 8) & 0xFF) / 255.0f, ((abgr >> 16) & 0xFF) / 255.0f};
}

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

  // A triangle with a colour per corner, interpolated across it.
  void Triangle(const SCREEN_POINT p[3], const COLOUR c[3]) {
    float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (fabsf(area) < 1e-6f) return;
    int x0 = std::max(0, static_cast<int>(floorf(std::min({p[0].x, p[1].x, p[2].x}))));
    int x1 = std::min(im_->width - 1, static_cast<int>(ceilf(std::max({p[0].x, p[1].x, p[2].x}))));
    int y0 = std::max(0, static_cast<int>(floorf(std::min({p[0].y, p[1].y, p[2].y}))));
    int y1 = std::min(im_->height - 1, static_cast<int>(ceilf(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Pixel centres; both windings are drawn.
        float px = x + 0.5f, py = y + 0.5f;
        float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
        float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        COLOUR k = {w0 * c[0].r + w1 * c[1].r + w2 * c[2].r, w0 * c[0].g + w1 * c[1].g + w2 * c[2].g,
                    w0 * c[0].b + w1 * c[1].b + w2 * c[2].b};
        Plot(x, y, z, k, true);
      }
  }

  // A line from a to b; `bias` pulls it towards the eye so that edges lying
  // on faces show; `thick` draws two pixels wide.
  void Line(const SCREEN_POINT& a, const SCREEN_POINT& b, const COLOUR& c, bool depth_test, float bias, bool thick) {
    float dx = b.x - a.x, dy = b.y - a.y;
    int steps = static_cast<int>(std::max(fabsf(dx), fabsf(dy)));
    // A line running far off the screen is not worth walking pixel by pixel.
    if (steps > 4 * (im_->width + im_->height)) return;
    for (int i = 0; i <= steps; ++i) {
      float t = steps > 0 ? static_cast<float>(i) / steps : 0;
      int x = static_cast<int>(floorf(a.x + dx * t)), y = static_cast<int>(floorf(a.y + dy * t));
      float z = a.z + (b.z - a.z) * t - bias;
      Plot(x, y, z, c, depth_test);
      if (thick) {
        Plot(x + 1, y, z, c, depth_test);
        Plot(x, y + 1, z, c, depth_test);
      }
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
  VIEW_RENDERER(const RH_DOCUMENT& doc, const RH_SCENE& scene, RH_IMAGE* image)
      : doc_(doc), scene_(scene), raster_(image), image_(image) {
    // The direction towards the eye in world space: the camera's +z, the
    // third column of the view matrix's rotation.
    to_eye_[0] = scene.view[2], to_eye_[1] = scene.view[6], to_eye_[2] = scene.view[10];
  }

  void Run() {
    for (const RH_OBJECT* o : doc_.objects)
      if (o->visible != 0) Object(*o, false);
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (!o->instant) Object(*o, true);
    // The plug-in's marks: a depth buffer of their own, in front of the scene.
    std::fill(image_->depth.begin(), image_->depth.end(), 2.0f);
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (o->instant && (o->visibility & 4)) Faces(*o, Project(*o));
    for (const RH_OBJECT* o : doc_.draw_objects)
      if (o->instant) Marks(*o, Project(*o));
  }

 private:
  std::vector<SCREEN_POINT> Project(const RH_OBJECT& o) const {
    std::vector<SCREEN_POINT> s(o.vertices.size());
    for (size_t i = 0; i < o.vertices.size(); ++i) {
      const MQPoint& p = o.vertices[i].pos;
      float in[3] = {p.x, p.y, p.z}, out[3];
      s[i].ok = scene_.WorldToScreen(in, out) && out[2] >= 0 && out[2] <= 1;
      s[i].x = out[0], s[i].y = out[1], s[i].z = out[2];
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

  // Lit from the eye, both sides alike.
  float Light(const RH_OBJECT& o, const RH_FACE& f) const {
    const MQPoint& a = o.vertices[f.points[0]].pos;
    double n[3] = {0, 0, 0};
    for (size_t i = 1; i + 1 < f.points.size(); ++i) {
      const MQPoint& b = o.vertices[f.points[i]].pos;
      const MQPoint& c = o.vertices[f.points[i + 1]].pos;
      double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
      n[0] += u[1] * v[2] - u[2] * v[1];
      n[1] += u[2] * v[0] - u[0] * v[2];
      n[2] += u[0] * v[1] - u[1] * v[0];
    }
    double l = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l == 0) return 1;
    return static_cast<float>(fabs((n[0] * to_eye_[0] + n[1] * to_eye_[1] + n[2] * to_eye_[2]) / l));
  }

  void Faces(const RH_OBJECT& o, const std::vector<SCREEN_POINT>& s) {
    for (const RH_FACE& f : o.faces) {
      if (f.points.size() < 3) continue;
      const RH_MATERIAL* m = Material(f.material);
      bool vertex_colours = m != nullptr && m->value_258 != 0 && f.colours.size() == f.points.size();
      COLOUR base = m != nullptr ? COLOUR{m->colour.r, m->colour.g, m->colour.b} : kDefaultFace;
      float diffuse = m != nullptr ? m->diffuse : 0.8f, ambient = m != nullptr ? m->ambient : 0.6f;
      float emission = m != nullptr ? m->emission : 0.0f;
      float k = std::min(1.0f, emission + 0.25f * ambient + 1.1f * diffuse * Light(o, f));
      auto corner = [&](size_t i) {
        COLOUR c = vertex_colours ? Unpack(f.colours[i]) : base;
        return COLOUR{c.r * k, c.g * k, c.b * k};
      };
      for (size_t i = 1; i + 1 < f.points.size(); ++i) {
        const size_t idx[3] = {0, i, i + 1};
        SCREEN_POINT p[3] = {};
        COLOUR c[3] = {};
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
          int v = f.points[idx[j]];
          if (v < 0 || static_cast<size_t>(v) >= s.size() || !s[v].ok) ok = false;
          else p[j] = s[v], c[j] = corner(idx[j]);
        }
        if (ok) raster_.Triangle(p, c);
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
    if (flags & 4) Faces(o, s);
    // The host shows its own objects' edges; a drawing object's when asked.
    if (!drawing || (flags & 2)) {
      const COLOUR& c = drawing ? kSceneEdgeDrawn : kSceneEdge;
      EachEdge(o, s, [&](const SCREEN_POINT& a, const SCREEN_POINT& b) { raster_.Line(a, b, c, true, 2e-4f, false); });
    }
    if (drawing && (flags & 1))
      for (const SCREEN_POINT& p : s)
        if (p.ok) raster_.Dot(p, 2, kSceneEdge, true);
  }

  void Marks(const RH_OBJECT& o, const std::vector<SCREEN_POINT>& s) {
    COLOUR c = o.display_colour_on ? COLOUR{o.display_colour[0], o.display_colour[1], o.display_colour[2]}
                                   : COLOUR{1, 1, 1};
    if (o.visibility & 2)
      EachEdge(o, s, [&](const SCREEN_POINT& a, const SCREEN_POINT& b) { raster_.Line(a, b, c, false, 0, true); });
    if (o.visibility & 1)
      for (const SCREEN_POINT& p : s)
        if (p.ok) raster_.Dot(p, 5, c, false);
  }

  const RH_DOCUMENT& doc_;
  const RH_SCENE& scene_;
  RASTER raster_;
  RH_IMAGE* image_;
  double to_eye_[3];
};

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

void RenderView(const RH_DOCUMENT& doc, const RH_SCENE& scene, RH_IMAGE* image) {
  image->Resize(scene.width, scene.height);
  // A quiet background, lighter at the top, as modellers draw it.
  for (int y = 0; y < image->height; ++y) {
    float t = image->height > 1 ? static_cast<float>(y) / (image->height - 1) : 0;
    uint8_t r = static_cast<uint8_t>(96 - 40 * t), g = static_cast<uint8_t>(100 - 42 * t),
            b = static_cast<uint8_t>(112 - 44 * t);
    for (int x = 0; x < image->width; ++x) {
      uint8_t* p = &image->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
      p[0] = r, p[1] = g, p[2] = b;
    }
  }
  VIEW_RENDERER(doc, scene, image).Run();
}
