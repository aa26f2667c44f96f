// A small VARIANT: the typed value that components take and return through
// their dispatch interface (properties, method arguments, results, event
// parameters). Only the types the platform's components use are offered.
// A BSTR carries text as a byte string in the GBK code page.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/win_types.h"

using VARTYPE = USHORT;
using DISPID = LONG;
using VARIANT_BOOL = SHORT;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_BOOL = 11,
};

// Kinds of dispatch calls, as a container passes them to a component.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

// Parameter-type strings for a container's InvokeHelper-style calls: one
// VARTYPE byte per argument, concatenated (VTS_BSTR VTS_R8 VTS_R8).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    SHORT iVal;
    LONG lVal;
    float fltVal;
    double dblVal = 0.0;
    VARIANT_BOOL boolVal;
  };
  // The text of a VT_BSTR value (GBK bytes); empty for every other type.
  std::string bstrVal;
};

void VariantInit(VARIANT* pv);
// Resets to VT_EMPTY and drops any text.
void VariantClear(VARIANT* pv);

VARIANT VariantFromI2(SHORT value);
VARIANT VariantFromI4(LONG value);
VARIANT VariantFromR4(float value);
VARIANT VariantFromR8(double value);
// Any non-zero BOOL becomes VARIANT_TRUE.
VARIANT VariantFromBool(BOOL value);
VARIANT VariantFromBstr(std::string_view gbkText);

// Strict readers: each succeeds only for a value of exactly its type and
// leaves *out untouched otherwise, so a caller can refuse a wrongly typed
// argument instead of guessing.
bool VariantGetI2(const VARIANT& v, SHORT* out);
bool VariantGetI4(const VARIANT& v, LONG* out);
bool VariantGetR4(const VARIANT& v, float* out);
bool VariantGetR8(const VARIANT& v, double* out);
bool VariantGetBool(const VARIANT& v, BOOL* out);
bool VariantGetBstr(const VARIANT& v, std::string* out);

// TRUE when v is a VT_BOOL holding any non-zero value.
bool VariantIsTrue(const VARIANT& v);

// Equal types and equal values (text compared byte for byte).
bool VariantEqual(const VARIANT& a, const VARIANT& b);
