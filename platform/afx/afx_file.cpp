/*
 * Gives files and folder searches in the MFC style on top of POSIX descriptors, with GBK Windows
 * paths translated on the way in. CFile works straight on the descriptor. CStdioFile reads ahead
 * into m_buffer, which puts the descriptor past the point the caller has reached, so Write and
 * Seek call Flush to move it back first. CFileFind collects the whole result in FindFile;
 * FindNextFile then steps through it, and the getters describe the entry it last stepped onto, so
 * they have nothing to report until it has been called once.
 */
#include "platform/afx/afx_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/file_share.h"
#include "platform/system/paths.h"

namespace {

constexpr std::size_t kReadAhead = 64 * 1024;

int CauseOf(ShareOpenResult r) {
  switch (r) {
    case ShareOpenResult::Ok:
      return CFileException::none;
    case ShareOpenResult::NotFound:
      return CFileException::fileNotFound;
    case ShareOpenResult::SharingViolation:
      return CFileException::sharingViolation;
    case ShareOpenResult::AccessDenied:
    case ShareOpenResult::IsFolder:
      return CFileException::accessDenied;
    case ShareOpenResult::Failed:
      break;
  }
  return CFileException::generic;
}

// The share mode that an MFC open flag asks for.
DWORD ShareModeOf(UINT nOpenFlags) {
  // MFC names what others are denied, the result names what they may still do: shareDenyWrite
  // leaves FILE_SHARE_READ.
  switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:  // shareCompat, shareExclusive
      return 0;
  }
}

// Repeats read until n bytes are in or the file ends, since one call may return fewer. An error
// after some data gives the count so far; -1 comes back only when nothing was read.
ssize_t ReadFully(int fd, char* p, std::size_t n) {
  std::size_t nDone = 0;
  while (nDone < n) {
    ssize_t r = read(fd, p + nDone, n - nDone);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return nDone ? static_cast<ssize_t>(nDone) : -1;
    if (r == 0) break;
    nDone += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(nDone);
}

bool WriteFully(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t r = write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The position after the last separator of a GBK path ('\' may be a trail
// byte, so the path is walked character by character).
int NameStart(const CString& path) {
  int nSlash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return nSlash + 1;
}

}  // namespace

// ---------------------------------------------------------------- CFile

CFile::~CFile() {
  if (m_hFile >= 0) close(m_hFile);
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // An object holds one descriptor at a time, so the old file is closed even when the new open
  // then fails.
  Close();
  if (pError) {
    pError->m_cause = CFileException::none;
    pError->m_lOsError = 0;
    pError->m_strFileName = lpszFileName;
  }
  int nFlags;
  switch (nOpenFlags & 3) {
    case modeRead:
      nFlags = O_RDONLY;
      break;
    case modeWrite:
      nFlags = O_WRONLY;
      break;
    case modeReadWrite:
      nFlags = O_RDWR;
      break;
    default:
      if (pError) pError->m_cause = CFileException::generic;
      return FALSE;
  }
  if (nOpenFlags & modeCreate) {
    nFlags |= O_CREAT;
    // Without modeNoTruncate an existing file is emptied; with it, modeCreate opens or creates and
    // keeps the contents.
    if (!(nOpenFlags & modeNoTruncate)) nFlags |= O_TRUNC;
  }
  std::string path = TranslatePath(lpszFileName);
  if (path.empty()) {
    if (pError) pError->m_cause = CFileException::badPath;
    return FALSE;
  }
  ShareOpenResult result;
  // Cleared so that m_lOsError cannot pick up an older error when the open fails without setting
  // errno.
  errno = 0;
  int fd = OpenFileShared(path, nFlags, ShareModeOf(nOpenFlags), &result);
  if (fd < 0) {
    if (pError) {
      pError->m_cause = CauseOf(result);
      pError->m_lOsError = errno;
    }
    return FALSE;
  }
  m_hFile = fd;
  m_strFileName = lpszFileName;
  return TRUE;
}

void CFile::Close() {
  if (m_hFile >= 0) close(m_hFile);
  m_hFile = -1;
  m_strFileName.Empty();
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_hFile < 0 || !lpBuf || nCount == 0) return 0;
  ssize_t r = ReadFully(m_hFile, static_cast<char*>(lpBuf), nCount);
  return r > 0 ? static_cast<UINT>(r) : 0;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_hFile < 0) return FALSE;
  if (nCount == 0) return TRUE;
  return lpBuf && WriteFully(m_hFile, static_cast<const char*>(lpBuf), nCount);
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
  if (m_hFile < 0 || nFrom > end) return -1;
  // Indexed by nFrom, so the order has to be that of begin, current and end; the test above keeps
  // larger values out.
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t r = lseek(m_hFile, lOff, kWhence[nFrom]);
  return r < 0 ? -1 : static_cast<LONG>(r);
}

DWORD CFile::SeekToEnd() {
  LONG r = Seek(0, end);
  return r < 0 ? 0 : static_cast<DWORD>(r);
}

DWORD CFile::GetPosition() const {
  if (m_hFile < 0) return 0;
  off_t r = lseek(m_hFile, 0, SEEK_CUR);
  return r < 0 ? 0 : static_cast<DWORD>(r);
}

DWORD CFile::GetLength() const {
  struct stat st;
  if (m_hFile < 0 || fstat(m_hFile, &st) != 0) return 0;
  return static_cast<DWORD>(st.st_size);
}

CString CFile::GetFileName() const { return m_strFileName.Mid(NameStart(m_strFileName)); }

// ---------------------------------------------------------------- CStdioFile

CStdioFile::~CStdioFile() { CStdioFile::Close(); }

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_nBufPos = m_nBufEnd = 0;
  m_bEof = FALSE;
  return CFile::Open(lpszFileName, nOpenFlags, pError);
}

void CStdioFile::Close() {
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  m_nBufPos = m_nBufEnd = 0;
  m_bEof = FALSE;
  CFile::Close();
}

BOOL CStdioFile::FillBuffer() {
  // The end is remembered: after a read that gave nothing, later calls fail at once until Flush,
  // Close or Open clears m_bEof.
  if (m_bEof || m_hFile < 0) return FALSE;
  if (m_buffer.size() < kReadAhead) m_buffer.resize(kReadAhead);
  ssize_t r;
  do {
    r = read(m_hFile, m_buffer.data(), m_buffer.size());
  } while (r < 0 && errno == EINTR);
  m_nBufPos = 0;
  m_nBufEnd = r > 0 ? static_cast<std::size_t>(r) : 0;
  if (r <= 0) m_bEof = TRUE;
  return r > 0;
}

// Gathers one line across as many buffer fills as it takes. "ab\r\ncd" gives "ab", then "cd", then
// FALSE; an empty line gives TRUE with an empty string, so only the result tells the end.
BOOL CStdioFile::ReadString(CString& rString) {
  std::string line;
  bool bAny = false;
  for (;;) {
    if (m_nBufPos >= m_nBufEnd && !FillBuffer()) break;
    const char* p = m_buffer.data() + m_nBufPos;
    std::size_t n = m_nBufEnd - m_nBufPos;
    const void* nl = std::memchr(p, '\n', n);
    bAny = true;
    if (nl) {
      std::size_t nTake = static_cast<std::size_t>(static_cast<const char*>(nl) - p);
      line.append(p, nTake);
      m_nBufPos += nTake + 1;
      // Checked on the gathered line, not the buffer, because the '\r' may have ended the previous
      // fill.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      rString = CString(line.data(), static_cast<int>(line.size()));
      return TRUE;
    }
    line.append(p, n);
    m_nBufPos = m_nBufEnd;
  }
  if (!bAny) {
    rString.Empty();
    return FALSE;
  }
  rString = CString(line.data(), static_cast<int>(line.size()));
  return TRUE;
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return nullptr;
  UINT n = 0;
  bool bAny = false;
  // One byte is kept for the null. With nMax 4, "abcdef" comes back as "abc", and the next call
  // goes on at "d".
  while (n + 1 < nMax) {
    if (m_nBufPos >= m_nBufEnd && !FillBuffer()) break;
    char c = m_buffer[m_nBufPos++];
    bAny = true;
    if (c == '\r') {
      // "\r\n" reads as "\n"; look one byte ahead.
      if (m_nBufPos >= m_nBufEnd) FillBuffer();
      // Drops the '\r' only; the '\n' is stored on the next turn, for which there is room because
      // n did not grow. A '\r' not followed by '\n' is kept.
      if (m_nBufPos < m_nBufEnd && m_buffer[m_nBufPos] == '\n') continue;
    }
    lpsz[n++] = c;
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return bAny ? lpsz : nullptr;
}

BOOL CStdioFile::WriteString(LPCSTR lpsz) {
  if (!lpsz) return FALSE;
  return Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Takes bytes from the read-ahead buffer, so that it mixes with ReadString without skipping or
// repeating any. A short count means end of file or a read error.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (m_hFile < 0 || !lpBuf) return 0;
  char* out = static_cast<char*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nCount) {
    if (m_nBufPos >= m_nBufEnd && !FillBuffer()) break;
    std::size_t n = std::min<std::size_t>(nCount - nDone, m_nBufEnd - m_nBufPos);
    std::memcpy(out + nDone, m_buffer.data() + m_nBufPos, n);
    m_nBufPos += n;
    nDone += static_cast<UINT>(n);
  }
  return nDone;
}

void CStdioFile::Flush() {
  // Give back what was read ahead so that the descriptor is where the caller
  // thinks the file is.
  if (m_hFile >= 0 && m_nBufPos < m_nBufEnd) {
    // With 100 bytes buffered and 30 of them used, the descriptor moves back by 70.
    lseek(m_hFile, -static_cast<off_t>(m_nBufEnd - m_nBufPos), SEEK_CUR);
  }
  m_nBufPos = m_nBufEnd = 0;
  m_bEof = FALSE;
}

BOOL CStdioFile::Write(const void* lpBuf, UINT nCount) {
  Flush();
  return CFile::Write(lpBuf, nCount);
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom) {
  Flush();
  return CFile::Seek(lOff, nFrom);
}

// ---------------------------------------------------------------- CFileFind

namespace {

// A GBK text as characters: single bytes with ASCII letters folded, double
// bytes as one code.
std::vector<unsigned> FoldedChars(LPCSTR psz) {
  std::vector<unsigned> out;
  const char* end = psz + std::strlen(psz);
  for (const char* p = psz; p < end;) {
    int n = GbkCharLength(p, end);
    unsigned c = static_cast<unsigned char>(p[0]);
    if (n == 2) {
      // Keeping a double-byte character as one code stops its trail byte from being folded as a
      // letter, and lets '?' match it whole.
      c = (c << 8) | static_cast<unsigned char>(p[1]);
    } else if (c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
    }
    out.push_back(c);
    p += n;
  }
  return out;
}

// Matches without recursion, with one point of return: a '*' first takes nothing, and on a later
// mismatch the last star takes one character more. "a*c" on "abcc" tries the 'c' at index 1, 2 and
// 3 and succeeds at 3.
bool MatchChars(const std::vector<unsigned>& pat, const std::vector<unsigned>& name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t nStar = std::string::npos;
  std::size_t nResume = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || pat[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      nStar = p++;
      nResume = n;
    } else if (nStar != std::string::npos) {
      p = nStar + 1;
      n = ++nResume;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool HasWildcard(const CString& s) { return s.FindOneOf("*?") >= 0; }

}  // namespace

BOOL MatchFileNamePattern(LPCSTR pszPattern, LPCSTR pszName) {
  if (!pszPattern || !pszName) return FALSE;
  if (std::strcmp(pszPattern, "*.*") == 0) return TRUE;
  std::vector<unsigned> pat = FoldedChars(pszPattern);
  std::vector<unsigned> name = FoldedChars(pszName);
  if (MatchChars(pat, name)) return TRUE;
  // "name.*" also matches "name" without an extension, as on Windows.
  std::size_t n = pat.size();
  if (n >= 2 && pat[n - 1] == '*' && pat[n - 2] == '.' &&
      std::find(name.begin(), name.end(), unsigned('.')) == name.end()) {
    pat.resize(n - 2);
    return MatchChars(pat, name);
  }
  return FALSE;
}

// Splits the pattern into folder and name, then fills m_entries. "C:\dir\*.png" gives the folder
// "C:\dir", kept in m_strRoot for GetFilePath, and the name "*.png". FALSE comes back for an empty
// name, a folder that cannot be opened or no match; TRUE selects no entry yet.
BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD /*dwUnused*/) {
  Close();
  CString pattern(pstrName ? pstrName : "*.*");
  int nName = NameStart(pattern);
  // "C:name" names a file at the top of drive C.
  if (nName == 0 && pattern.GetLength() >= 2 && pattern[1] == ':') nName = 2;
  CString dir = pattern.Left(nName);
  CString name = pattern.Mid(nName);
  if (name.IsEmpty()) return FALSE;

  std::string unixDir;
  if (dir.IsEmpty()) {
    unixDir = ".";
    m_strRoot = ToWindowsPath(".").c_str();
  } else {
    unixDir = TranslatePath(dir);
    m_strRoot = dir;
    // Drop the separator that ends the folder, but keep a bare root ("\",
    // "C:\").
    int n = m_strRoot.GetLength();
    bool bBareRoot = n == 1 || (n == 3 && m_strRoot[1] == ':');
    if (!bBareRoot && NameStart(m_strRoot) == n) m_strRoot = m_strRoot.Left(n - 1);
  }
  if (unixDir.empty()) return FALSE;

  auto addEntry = [this](const std::string& unixPath, const CString& gbkName) {
    struct stat st;
    // stat follows a link to its target; lstat then still lists a link whose target is gone. An
    // entry failing both is left out.
    if (stat(unixPath.c_str(), &st) != 0 && lstat(unixPath.c_str(), &st) != 0) return;
    Entry e;
    e.strName = gbkName;
    e.bDirectory = S_ISDIR(st.st_mode);
    e.bReadOnly = access(unixPath.c_str(), W_OK) != 0;
    e.dwLength = e.bDirectory ? 0 : static_cast<DWORD>(st.st_size);
    m_entries.push_back(e);
  };

  if (!HasWildcard(name)) {
    // The common case of one named file: look it up directly.
    std::string unixPath = unixDir + "/" + GbkNameToUtf8(name.Str());
    struct stat st;
    // A miss is not final: the folder scan below ignores ASCII case, so "A.TXT" still finds
    // "a.txt". The dot names also go to the scan.
    if (name != "." && name != ".." && lstat(unixPath.c_str(), &st) == 0) {
      addEntry(unixPath, name);
      return TRUE;
    }
  }

  DIR* d = opendir(unixDir.c_str());
  if (!d) return FALSE;
  while (const dirent* ent = readdir(d)) {
    CString gbkName(Utf8NameToGbk(ent->d_name).c_str());
    if (MatchFileNamePattern(name, gbkName)) addEntry(unixDir + "/" + ent->d_name, gbkName);
  }
  closedir(d);
  // readdir gives no fixed order; sorting by name makes the results repeatable.
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.strName < b.strName; });
  return !m_entries.empty();
}

// Steps onto the next entry and tells whether another follows it, so the last entry comes with
// FALSE and still has to be used. With two entries the calls return TRUE, then FALSE, and both
// times the getters have an entry.
BOOL CFileFind::FindNextFile() {
  if (m_nNext >= m_entries.size()) return FALSE;
  ++m_nNext;
  m_bHasCurrent = true;
  return m_nNext < m_entries.size();
}

void CFileFind::Close() {
  m_entries.clear();
  m_nNext = 0;
  m_bHasCurrent = false;
  m_strRoot.Empty();
}

const CFileFind::Entry* CFileFind::Current() const {
  if (!m_bHasCurrent || m_nNext == 0 || m_nNext > m_entries.size()) return nullptr;
  return &m_entries[m_nNext - 1];
}

CString CFileFind::GetFileName() const {
  const Entry* e = Current();
  return e ? e->strName : CString();
}

CString CFileFind::GetFilePath() const {
  const Entry* e = Current();
  if (!e) return CString();
  int n = m_strRoot.GetLength();
  if (n == 0) return e->strName;
  // A root of "C:" gets no separator: adding one would turn "C:name" into "C:\name".
  bool bEndsWithSeparator = NameStart(m_strRoot) == n || (n == 2 && m_strRoot[1] == ':');
  return bEndsWithSeparator ? m_strRoot + e->strName : m_strRoot + "\\" + e->strName;
}

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  int nDot = name.ReverseFind('.');
  // A dot in first place starts no extension: ".profile" stays whole, while "a.tar.gz" gives
  // "a.tar".
  return nDot > 0 ? name.Left(nDot) : name;
}

DWORD CFileFind::GetLength() const {
  const Entry* e = Current();
  return e ? e->dwLength : 0;
}

BOOL CFileFind::IsDirectory() const {
  const Entry* e = Current();
  return e && e->bDirectory;
}

BOOL CFileFind::IsDots() const {
  const Entry* e = Current();
  return e && e->bDirectory && (e->strName == "." || e->strName == "..");
}

BOOL CFileFind::IsReadOnly() const {
  const Entry* e = Current();
  return e && e->bReadOnly;
}
