/*
 * Finds the folder the dialog loads its pictures from; a path without a backslash comes back
 * whole.
 */
#include "lunadesk/shell/module_folder.h"

#include "platform/system/process.h"

CString GetExecutableFolder() {
  char szPath[260] = {};
  GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
  CString strPath(szPath);
  const int nSlash = strPath.ReverseFind('\\');
  return nSlash >= 0 ? strPath.Left(nSlash) : strPath;
}
