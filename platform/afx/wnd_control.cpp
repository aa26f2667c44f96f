// CWnd's calls into a hosted component: properties and methods by DISPID,
// with arguments described by a VTS_ list as the class library passes them.
#include <cstring>
#include <vector>

#include "platform/afx/wnd.h"
#include "platform/core/component_site.h"

namespace {

// Takes one argument off the caller's list and moves that list on, hence the pointer. Each type is
// read the way C passes it through an ellipsis: a short or BOOL arrives as an int, a float as a
// double. Reading another size would put the arguments after it out of step.
VARIANT NextArgument(VARTYPE vt, va_list* pArgs) {
  switch (vt) {
    case VT_I2:
      return VariantFromI2(static_cast<SHORT>(va_arg(*pArgs, int)));
    case VT_I4:
      return VariantFromI4(static_cast<LONG>(va_arg(*pArgs, long)));
    case VT_R4:
      return VariantFromR4(static_cast<float>(va_arg(*pArgs, double)));
    case VT_R8:
      return VariantFromR8(va_arg(*pArgs, double));
    case VT_BOOL:
      return VariantFromBool(va_arg(*pArgs, int));
    case VT_BSTR: {
      const char* psz = va_arg(*pArgs, const char*);
      return VariantFromBstr(psz != nullptr ? psz : "");
    }
    default:
      return VARIANT{};
  }
}

// The cast to the caller's variable is unchecked, so pvRet must point to exactly the type vtRet
// names. A null pvRet or a type without a case, such as VT_EMPTY, writes nothing.
void StoreResult(const VARIANT& v, VARTYPE vtRet, void* pvRet) {
  if (pvRet == nullptr) return;
  switch (vtRet) {
    case VT_BOOL: {
      BOOL b = FALSE;
      // A value that does not convert to a BOOL is judged by VariantIsTrue instead.
      if (!VariantGetBool(v, &b)) b = VariantIsTrue(v) ? TRUE : FALSE;
      *static_cast<BOOL*>(pvRet) = b;
      break;
    }
    case VT_I2: {
      SHORT s = 0;
      VariantGetI2(v, &s);
      *static_cast<short*>(pvRet) = s;
      break;
    }
    case VT_I4: {
      LONG l = 0;
      VariantGetI4(v, &l);
      *static_cast<long*>(pvRet) = l;
      break;
    }
    case VT_R4: {
      float f = 0;
      VariantGetR4(v, &f);
      *static_cast<float*>(pvRet) = f;
      break;
    }
    case VT_R8: {
      double d = 0;
      VariantGetR8(v, &d);
      *static_cast<double*>(pvRet) = d;
      break;
    }
    case VT_BSTR: {
      std::string str;
      VariantGetBstr(v, &str);
      *static_cast<CString*>(pvRet) = str.c_str();
      break;
    }
    default:
      break;
  }
}

}  // namespace

IDispatchObject* CWnd::GetControlUnknown() const { return GetWindowComponent(m_hWnd); }

void CWnd::SetProperty(DISPID dwDispID, UINT vtProp, ...) {
  va_list args;
  va_start(args, vtProp);
  VARIANT v = NextArgument(static_cast<VARTYPE>(vtProp), &args);
  va_end(args);
  if (IDispatchObject* p = GetControlUnknown()) p->SetProperty(dwDispID, v);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  IDispatchObject* p = GetControlUnknown();
  VARIANT v;
  // Without a component, or when the get fails, *pvProp keeps its old value, so callers should set
  // it beforehand.
  if (p != nullptr && p->GetProperty(dwDispID, &v)) StoreResult(v, vtProp, pvProp);
}

void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...) {
  va_list args;
  va_start(args, pbParamInfo);
  InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
  va_end(args);
}

void CWnd::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                         va_list args) {
  std::vector<VARIANT> aArgs;
  va_list copy;
  // Where va_list is an array type, a parameter of that type has decayed to a pointer and its
  // address would not fit NextArgument. The local copy is a real va_list.
  va_copy(copy, args);
  if (pbParamInfo != nullptr) {
    // One byte per argument, ended by a zero: VT_I4, VT_BSTR, 0 reads a long and then a const
    // char*.
    for (const BYTE* p = pbParamInfo; *p != 0; ++p) aArgs.push_back(NextArgument(*p, &copy));
  }
  va_end(copy);
  IDispatchObject* pComponent = GetControlUnknown();
  if (pComponent == nullptr) return;
  if ((wFlags & DISPATCH_PROPERTYPUT) != 0) {
    if (!aArgs.empty()) pComponent->SetProperty(dwDispID, aArgs.front());
    return;
  }
  if ((wFlags & DISPATCH_PROPERTYGET) != 0) {
    VARIANT v;
    if (pComponent->GetProperty(dwDispID, &v)) StoreResult(v, vtRet, pvRet);
    return;
  }
  VARIANT result;
  // Unlike a failed property get, a failed call still goes on to StoreResult below.
  const bool bOk = pComponent->Invoke(dwDispID, aArgs, &result);
  // A BOOL method that failed reports FALSE even when it gave no value.
  if (vtRet == VT_BOOL && !bOk && result.vt == VT_EMPTY) result = VariantFromBool(FALSE);
  StoreResult(result, vtRet, pvRet);
}
