// The host's views as pictures, so that a person can see what the plug-in
// drew: a small software rasteriser (triangles with a depth buffer, lines
// and points) over one view of a document.
//
// What is drawn, and how:
// - visible host objects and the persistent drawing objects (the plug-in's
//   display copies) make the scene, in their material's colour, or in
//   their corners' colours when the material asks for vertex colours
//   (value 258). Plainly (the default, which tests compare colours of),
//   each face is flat and lit from the eye, and edges and points show as
//   the host shows them and as the drawing object's visibility flags ask,
//   depth-tested. Shaded (pictures for people), the faces are smooth: each
//   point has the normal of the faces around it, taken from the positions
//   drawn now (a skinned body's as it is posed), and is lit per pixel by a
//   key and a fill light from over the eye's shoulders and a sky and
//   ground ambient, over a floor (y = 0, or under the lowest point) with a
//   grid and the shadow of what stands on it; a mesh's edges and points
//   are left out;
// - the instant drawing objects of the pass (the plug-in's bones, handles,
//   pen circle and selection frame) are marks drawn over the scene: their
//   faces are depth-tested among themselves only, their edges and points in
//   their display colour on top of everything, so that bones inside a body
//   stay visible.
#pragma once

#include <stdint.h>

#include <vector>

struct RH_DOCUMENT;
struct RH_SCENE;

struct RH_IMAGE {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // height rows, top row first, width * 3 bytes each
  std::vector<float> depth;  // 0 near .. 1 far; above 1 where nothing was drawn

  void Resize(int w, int h);
  // The colour at (x, y) as 0xRRGGBB; 0 outside the image.
  uint32_t At(int x, int y) const;
};

struct RH_RENDER_STYLE {
  bool shaded = false;
  // Rendered this many times wider and higher and scaled down, so that
  // edges show without steps (lines and marks are drawn as much thicker).
  int supersample = 1;
};

void RenderView(const RH_DOCUMENT& doc, const RH_SCENE& scene, RH_IMAGE* image,
                const RH_RENDER_STYLE& style = RH_RENDER_STYLE());
