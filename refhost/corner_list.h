// A face's per-corner values (points, coordinates, colours): most faces
// have three or four corners, which are kept in place. A document of tens
// of thousands of faces then costs no allocation per face, as in a host
// that keeps its faces in flat arrays.
#pragma once

#include <stddef.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

template <typename T>
class RH_CORNER_LIST {
 public:
  typedef T value_type;
  typedef T* iterator;
  typedef const T* const_iterator;

  RH_CORNER_LIST() = default;
  RH_CORNER_LIST(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  RH_CORNER_LIST(const RH_CORNER_LIST& other) { assign(other.begin(), other.end()); }
  RH_CORNER_LIST& operator=(const RH_CORNER_LIST& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  // Moves leave the source empty; they cannot fail, so a growing face list
  // moves its faces rather than copying them.
  RH_CORNER_LIST(RH_CORNER_LIST&& other) noexcept { *this = std::move(other); }
  RH_CORNER_LIST& operator=(RH_CORNER_LIST&& other) noexcept {
    if (this == &other) return *this;
    std::copy(other.in_place_, other.in_place_ + kInPlace, in_place_);
    size_ = other.size_;
    more_ = std::move(other.more_);
    other.size_ = 0;
    other.more_.clear();
    return *this;
  }
  RH_CORNER_LIST& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  void assign(const T* first, const T* last) {
    size_ = static_cast<size_t>(last - first);
    if (size_ > kInPlace) more_.assign(first, last);
    else {
      more_.clear();
      std::copy(first, last, in_place_);
    }
  }
  void assign(size_t n, const T& value) {
    size_ = n;
    if (size_ > kInPlace) more_.assign(n, value);
    else {
      more_.clear();
      std::fill(in_place_, in_place_ + n, value);
    }
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return size_ > kInPlace ? more_.data() : in_place_; }
  const T* data() const { return size_ > kInPlace ? more_.data() : in_place_; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }

  bool operator==(const RH_CORNER_LIST& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
  }
  bool operator!=(const RH_CORNER_LIST& other) const { return !(*this == other); }

 private:
  static const size_t kInPlace = 4;
  T in_place_[kInPlace] = {};
  size_t size_ = 0;
  std::vector<T> more_;  // all of them, when there are more than kInPlace
};
