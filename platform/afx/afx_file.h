// Files in the MFC style on Windows-style paths (platform/system/paths.h):
// CFile (binary), CStdioFile (text lines) and CFileFind (listing a folder by
// a wildcard pattern). Opens respect share modes across processes
// (platform/system/file_share.h): an exclusive open fails while any other
// open holds the file, and any open fails while an exclusive one holds it.
// Nothing throws: failures come back as FALSE, 0 or -1.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/base/win_types.h"

class CFileException {
 public:
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  int m_cause = none;
  LONG m_lOsError = 0;
  CString m_strFileName;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    // No share flag (shareCompat) shares nothing, as shareExclusive.
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual void Close();
  BOOL IsOpen() const { return m_hFile >= 0; }

  // Bytes read; 0 at the end or on failure.
  virtual UINT Read(void* lpBuf, UINT nCount);
  // FALSE when not every byte could be written.
  virtual BOOL Write(const void* lpBuf, UINT nCount);
  // The new position, or -1.
  virtual LONG Seek(LONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd();
  DWORD GetPosition() const;
  DWORD GetLength() const;
  virtual void Flush() {}

  // The path as given to Open, and its last component.
  const CString& GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;

  int m_hFile = -1;

 protected:
  CString m_strFileName;
};

// Text files read and written line by line. A line read ends at "\n"; the
// "\n" and a "\r" before it are not part of the line. Lines may be of any
// length and may hold NUL bytes. Writing does not translate line ends.
class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  ~CStdioFile() override;

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  void Close() override;

  // The next line into rString; FALSE at the end of the file (nothing read).
  BOOL ReadString(CString& rString);
  // Reads at most nMax - 1 bytes of a line, keeping its "\n" as the C library
  // does; null at the end.
  LPSTR ReadString(LPSTR lpsz, UINT nMax);
  BOOL WriteString(LPCSTR lpsz);

  UINT Read(void* lpBuf, UINT nCount) override;
  BOOL Write(const void* lpBuf, UINT nCount) override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  void Flush() override;

 private:
  BOOL FillBuffer();

  std::vector<char> m_buffer;  // read-ahead
  std::size_t m_nBufPos = 0;
  std::size_t m_nBufEnd = 0;
  BOOL m_bEof = FALSE;
};

// Lists the entries of one folder that match a pattern whose last component
// may hold '*' and '?' ("C:\winpldll\*.ini"); names match regardless of the
// case of ASCII letters, as on Windows, and "*.*" matches every name. A
// pattern without wildcards finds that one entry. Use:
//   BOOL b = ff.FindFile(pattern); while (b) { b = ff.FindNextFile(); ... }
class CFileFind {
 public:
  CFileFind() = default;
  virtual ~CFileFind() = default;

  BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
  // Moves to the next match; nonzero while more follow it.
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetRoot() const { return m_strRoot; }
  DWORD GetLength() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  BOOL IsReadOnly() const;

 private:
  struct Entry {
    CString strName;  // GBK
    bool bDirectory;
    bool bReadOnly;
    DWORD dwLength;
  };
  const Entry* Current() const;

  std::vector<Entry> m_entries;
  std::size_t m_nNext = 0;
  bool m_bHasCurrent = false;
  CString m_strRoot;  // the pattern's folder, Windows form, without a trailing '\'
};

// Wildcard matching of a GBK name against a GBK pattern: '*' any run, '?' one
// character (a double-byte character is one), ASCII letters in either case.
BOOL MatchFileNamePattern(LPCSTR pszPattern, LPCSTR pszName);
