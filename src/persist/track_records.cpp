/*
 * Encodes values, keys, channels and motion bones as fixed-layout records through PACK and UNPACK,
 * in the stream's byte order. A value is 20 bytes: a tag and four words. A key is 32 bytes: flags,
 * frame, line type, then the value. Channel readers set keys one at a time at the frame plus an
 * offset, optionally mirrored. With a null channel they only consume the bytes, which keeps later
 * records aligned.
 */
#include "persist/track_records.h"

#include "anim/channel.h"
#include "anim/frame.h"
#include "anim/motbone.h"
#include "persist/record_packing.h"

bool WriteValue(DL_STREAM& s, const DL_VALUE& v) {
  PACK p(s);
  p.Value(v);
  return p.WriteTo(s);
}

bool ReadValue(DL_STREAM& s, DL_VALUE* v) {
  // 20 bytes: a 4-byte tag and four 4-byte words, the layout PACK::Value writes.
  UNPACK p(s, 20);
  if (!p.ok) return false;
  *v = p.Value();
  return true;
}

namespace {

bool WriteKey(DL_STREAM& s, const DL_KEY& k, uint32_t flags) {
  PACK p(s);
  // 4 + 4 + 4 + 20 bytes makes the 32 of KEY_BYTES.
  p.UInt(flags);
  p.Float(k.frame);
  p.Int(k.line_type);
  p.Value(k.value);
  return p.WriteTo(s);
}

DL_VALUE Transformed(const DL_VALUE& v, KEY_TRANSFORM t) {
  if (t == KEYS_MIRROR_ROTATION && v.tag == VALUE_QUAT) {
    QUAT q = v.AsQuat();
    // For example, (0.1, 0.2, 0.3, 0.9) becomes (0.1, -0.2, -0.3, 0.9) and is then normalised.
    return DL_VALUE::Quat(QUAT(q.x, -q.y, -q.z, q.w).Normalized());
  }
  if (t == KEYS_MIRROR_TRANSLATION && v.tag == VALUE_VEC3) {
    VEC3 p = v.AsVec3();
    return DL_VALUE::Vec3(VEC3(-p.x, p.y, p.z));
  }
  return v;
}

}  // namespace

bool WriteChannel(DL_STREAM& s, const DL_CHANNEL& c, bool selected_only) {
  // The count written before the keys must equal the number of keys the loop writes, because
  // readers trust it.
  int32_t n = selected_only ? c.SelectedKeyCount() : c.KeyCount();
  if (!s.WriteUInt(c.flags) || !WriteValue(s, c.default_value) || !s.WriteInt(n)) return false;
  for (const DL_KEY* k : c.keys)
    if ((!selected_only || k->IsSelected()) && !WriteKey(s, *k, k->flags)) return false;
  return true;
}

bool WriteChannelHead(DL_STREAM& s, const DL_CHANNEL& c) {
  return s.WriteUInt(c.flags) && WriteValue(s, c.default_value) && s.WriteInt(c.KeyCount());
}

bool WriteSnapshotKeys(DL_STREAM& s, const DL_CHANNEL& c, size_t first, size_t count) {
  // The loop stops at the channel's last key, so a range running past the end writes fewer keys.
  for (size_t i = first; i < first + count && i < c.keys.size(); ++i)
    if (!WriteKey(s, *c.keys[i], 0)) return false;
  return true;
}

namespace {

bool ReadKeys(DL_STREAM& s, DL_CHANNEL* c, size_t n, float offset, KEY_TRANSFORM transform) {
  for (size_t i = 0; i < n; ++i) {
    // Flags and line type are not kept: only the frame and the value.
    UNPACK p(s, KEY_BYTES);
    if (!p.ok) return false;
    // The flags word and the line type are read only to move past them.
    p.UInt();
    float frame = p.Float();
    p.Int();
    DL_VALUE value = p.Value();
    float at = frame + offset;
    // A key is skipped when there is no channel or when the shifted frame is not finite. Its bytes
    // are consumed either way.
    if (c != nullptr && IsFiniteFrame(at)) c->SetKey(at, Transformed(value, transform));
  }
  return true;
}

}  // namespace

bool ReadChannelHead(DL_STREAM& s, uint32_t* flags, DL_VALUE* fallback, int32_t* count) {
  // A negative key count fails here.
  return s.ReadUInt(flags) && ReadValue(s, fallback) && s.ReadInt(count) && *count >= 0;
}

bool ReadChannel(DL_STREAM& s, DL_CHANNEL* c, float offset, KEY_TRANSFORM transform) {
  uint32_t flags;
  DL_VALUE fallback;
  int32_t n;
  // The key count is checked against the remaining bytes before the loop runs.
  if (!ReadChannelHead(s, &flags, &fallback, &n) || !CountFits(s, n, KEY_BYTES)) return false;
  if (c != nullptr) {
    c->flags = flags;
    c->default_value = fallback;
    // The head is applied before any key is set.
    c->ChangedWhole();
  }
  return ReadKeys(s, c, static_cast<size_t>(n), offset, transform);
}

bool ReadSnapshotKeys(DL_STREAM& s, DL_CHANNEL* c, size_t count) {
  // The remaining bytes must hold count keys before any is read.
  return FitsAfter(s.Tell(), s.Size(), count, KEY_BYTES) && ReadKeys(s, c, count, 0, KEYS_AS_STORED);
}

bool ReadChannelInPlace(DL_STREAM& s, DL_CHANNEL* c) {
  // ReadChannel only sets keys, so without this step keys at frames the record lacks would survive
  // the undo.
  c->RemoveAllKeys();
  return ReadChannel(s, c);
}

bool WriteMotBone(DL_STREAM& s, const DL_MOTBONE* t, bool selected_only) {
  return WriteChannel(s, t->rot, selected_only) && WriteChannel(s, t->trs, selected_only) &&
         WriteChannel(s, t->scl, selected_only);
}

bool ReadMotBone(DL_STREAM& s, DL_MOTBONE* t, float offset, bool mirror) {
  // Only rotation and translation take a mirror transform; scale is always read as stored.
  return ReadChannel(s, t != nullptr ? &t->rot : nullptr, offset, mirror ? KEYS_MIRROR_ROTATION : KEYS_AS_STORED) &&
         ReadChannel(s, t != nullptr ? &t->trs : nullptr, offset,
                     mirror ? KEYS_MIRROR_TRANSLATION : KEYS_AS_STORED) &&
         ReadChannel(s, t != nullptr ? &t->scl : nullptr, offset);
}
