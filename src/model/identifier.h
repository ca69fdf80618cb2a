// Identifier counters (bones, motions, weight groups). A counter may hold
// anything a stored document gave it, so it moves on in defined arithmetic:
// past the largest int32 it wraps to the smallest instead of overflowing.
#pragma once

#include <stdint.h>

inline int32_t FollowingId(int32_t id) { return id == INT32_MAX ? INT32_MIN : id + 1; }

// Issues the first identifier from *counter on for which taken(id) is
// false, and leaves the counter just after it. Callers whose records use
// 0 for "none" count 0 as taken.
template <typename TAKEN>
int32_t IssueId(int32_t* counter, const TAKEN& taken) {
  while (taken(*counter)) *counter = FollowingId(*counter);
  int32_t id = *counter;
  *counter = FollowingId(id);
  return id;
}
