// The records of animation tracks: typed values, keys, channels and the
// three channels of a motion bone.
#pragma once

#include <stdint.h>

#include "anim/value.h"
#include "base/stream.h"

struct DL_CHANNEL;
struct DL_MOTBONE;

// How keys read into a channel are changed on the way in.
enum KEY_TRANSFORM {
  KEYS_AS_STORED,
  KEYS_MIRROR_ROTATION,     // mirror S(-1, 1, 1): (x, y, z, w) -> (x, -y, -z, w), normalised
  KEYS_MIRROR_TRANSLATION,  // mirror S(-1, 1, 1): x negated
};

// The fewest bytes a channel record takes (flags, value, key count, no
// keys), and a motion bone's three channels.
const size_t CHANNEL_MIN_BYTES = 28;
const size_t MOTBONE_MIN_BYTES = 3 * CHANNEL_MIN_BYTES;

bool WriteValue(DL_STREAM& s, const DL_VALUE& v);
bool ReadValue(DL_STREAM& s, DL_VALUE* v);

// A key record: flags, frame, line type, value.
const size_t KEY_BYTES = 32;

// The channel record; selected_only writes only the selected keys (the
// key clipboard's form).
bool WriteChannel(DL_STREAM& s, const DL_CHANNEL& c, bool selected_only);
// The parts of the record as a snapshot writes it: the head (flags, default
// value, key count), then keys first .. first + count - 1. No reader gives
// keys their selection back, so a snapshot does not hold it: each key's
// flags word is 0.
bool WriteChannelHead(DL_STREAM& s, const DL_CHANNEL& c);
bool WriteSnapshotKeys(DL_STREAM& s, const DL_CHANNEL& c, size_t first, size_t count);
// Reads a channel record into c, or only parses it when c is none. Each
// key goes in with set key at its frame plus offset; keys whose frame is
// not finite are dropped.
bool ReadChannel(DL_STREAM& s, DL_CHANNEL* c, float offset = 0, KEY_TRANSFORM transform = KEYS_AS_STORED);
// The record read into c in place of all its keys (an undo of this channel).
bool ReadChannelInPlace(DL_STREAM& s, DL_CHANNEL* c);
// The parts of a snapshot's record on their own: the head, and count keys
// each set into c at its frame (an undo of some of a channel's keys).
bool ReadChannelHead(DL_STREAM& s, uint32_t* flags, DL_VALUE* fallback, int32_t* count);
bool ReadSnapshotKeys(DL_STREAM& s, DL_CHANNEL* c, size_t count);

// Rotation, translation, scale.
bool WriteMotBone(DL_STREAM& s, const DL_MOTBONE* t, bool selected_only);
bool ReadMotBone(DL_STREAM& s, DL_MOTBONE* t, float offset = 0, bool mirror = false);
