/*
 * Builds, reads, resets and compares tagged values. The tag vt says which union member holds the
 * value, while text lives in a separate string. Constructors set the tag and its member together,
 * and readers test the tag before they touch the member.
 */
#include "platform/system/variant.h"

void VariantInit(VARIANT* pv) {
  if (pv == nullptr) return;
  pv->vt = VT_EMPTY;
  // The double is the widest union member, so zeroing it wipes whichever number was held before.
  pv->dblVal = 0.0;
  pv->bstrVal.clear();
}

void VariantClear(VARIANT* pv) { VariantInit(pv); }

VARIANT VariantFromI2(SHORT value) {
  VARIANT v;
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

VARIANT VariantFromI4(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT VariantFromR4(float value) {
  VARIANT v;
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

VARIANT VariantFromR8(double value) {
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

VARIANT VariantFromBool(BOOL value) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT VariantFromBstr(std::string_view gbkText) {
  VARIANT v;
  v.vt = VT_BSTR;
  // Copies by length, so zero bytes inside the text are kept.
  v.bstrVal.assign(gbkText.data(), gbkText.size());
  return v;
}

bool VariantGetI2(const VARIANT& v, SHORT* out) {
  if (v.vt != VT_I2 || out == nullptr) return false;
  *out = v.iVal;
  return true;
}

bool VariantGetI4(const VARIANT& v, LONG* out) {
  if (v.vt != VT_I4 || out == nullptr) return false;
  *out = v.lVal;
  return true;
}

bool VariantGetR4(const VARIANT& v, float* out) {
  if (v.vt != VT_R4 || out == nullptr) return false;
  *out = v.fltVal;
  return true;
}

bool VariantGetR8(const VARIANT& v, double* out) {
  if (v.vt != VT_R8 || out == nullptr) return false;
  *out = v.dblVal;
  return true;
}

// Turns the stored -1 back into the BOOL value TRUE, which is 1; callers don't see VARIANT_TRUE
// itself.
bool VariantGetBool(const VARIANT& v, BOOL* out) {
  if (v.vt != VT_BOOL || out == nullptr) return false;
  *out = v.boolVal != VARIANT_FALSE ? TRUE : FALSE;
  return true;
}

bool VariantGetBstr(const VARIANT& v, std::string* out) {
  if (v.vt != VT_BSTR || out == nullptr) return false;
  *out = v.bstrVal;
  return true;
}

bool VariantIsTrue(const VARIANT& v) { return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE; }

bool VariantEqual(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY:
      return true;
    case VT_I2:
      return a.iVal == b.iVal;
    case VT_I4:
      return a.lVal == b.lVal;
    case VT_R4:
      // Plain floating-point comparison: a NaN is unequal even to itself, and 0.0 equals -0.0. The
      // same holds for VT_R8.
      return a.fltVal == b.fltVal;
    case VT_R8:
      return a.dblVal == b.dblVal;
    case VT_BOOL:
      // Compares truth rather than bits, so stored values of 1 and -1 count as equal.
      return (a.boolVal != VARIANT_FALSE) == (b.boolVal != VARIANT_FALSE);
    case VT_BSTR:
      return a.bstrVal == b.bstrVal;
    default:
      // A tag outside the cases above never compares equal, not even to a copy of itself.
      return false;
  }
}
