/*
 * A key reports frame moves, old and new, to its channel and key table, and leaves its table entry
 * when destroyed.
 */
#include "anim/key.h"

#include "anim/channel.h"
#include "anim/keytable.h"

DL_KEY::~DL_KEY() {
  if (key_frame != nullptr) key_frame->table->KeyDestroyed(this);
}

void DL_KEY::SetFrame(float f) {
  if (channel != nullptr) channel->KeysChangedAt(frame);
  frame = f;
  if (channel != nullptr) channel->KeysChangedAt(f);
  if (channel != nullptr && channel->key_table != nullptr) channel->key_table->KeyFrameChanged(this);
}
