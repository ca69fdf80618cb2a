// The text forms of values in the stored document: attributes written with
// the C printf conversions and read back as the host's C library reads them
// (atoi, atof), with the same result in every build.
#pragma once

#include <initializer_list>
#include <string>

#include "anim/value.h"
#include "host/plugin_classes.h"
#include "math/rgba8.h"
#include "math/vector.h"

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A float as "%f" writes it when that reads back as the same float (the
// short numbers most values are, written as they always were), else with
// the fewest digits that read back as the same float (at most nine
// significant ones, with an exponent where that is shorter): a save and
// an open give the model back bit for bit.
std::string FloatText(float v);
// Several, separated by one space.
std::string FloatsText(std::initializer_list<float> values);

void SetInt(MQXmlElement e, const char* name, int v);
void SetBool(MQXmlElement e, const char* name, bool v);  // "%d" of 0 or 1
void SetFloat(MQXmlElement e, const char* name, float v);
void SetVec3(MQXmlElement e, const char* name, const VEC3& v);

// The attribute's text; present tells whether the element has it.
std::string Text(MQXmlElement e, const char* name, bool* present = nullptr);

// Integers saturate at the int range; text without a number gives 0.
int ParseInt(const char* t);
int ParseInt(const std::string& t);
float ParseFloat(const char* t);
float ParseFloat(const std::string& t);
// An absent attribute gives the fallback. Names are ASCII, as every stored
// name is.
int GetInt(MQXmlElement e, const char* name, int fallback);
float GetFloat(MQXmlElement e, const char* name, float fallback);
// A flag: only the lowest bit of the integer counts.
bool GetBool(MQXmlElement e, const char* name, bool fallback);
// Up to n numbers from the text; returns how many were read.
int Numbers(const char* t, double* out, int n);
int Numbers(const std::string& t, double* out, int n);
// A vector attribute with fewer numbers than components counts as absent.
VEC3 GetVec3(MQXmlElement e, const char* name, const VEC3& fallback);
// "r g b" or "r g b a", each clamped to 0..255; false with fewer numbers.
bool GetColour(const char* t, int channels, RGBA8* out);
bool GetColour(const std::string& t, int channels, RGBA8* out);

// A key's "data0" for its value type, and back; an absent text gives the
// type's default.
std::string ValueText(const DL_VALUE& v);
DL_VALUE ParseValue(int type, bool present, const char* t);
DL_VALUE ParseValue(int type, bool present, const std::string& t);
