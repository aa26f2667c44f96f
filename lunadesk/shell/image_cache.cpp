/*
 * Hands out shared pictures by resolved path and counts their uses. Load and Release both pass the
 * caller's path through ResolvePicturePath to form the key, while GetUseCount takes a path already
 * resolved. Picture and count sit in two maps under that same key and are added and erased
 * together. A picture left at count 0 is found again by the next Load without a new decode, until
 * it is purged.
 */
#include "lunadesk/shell/image_cache.h"

#include <map>
#include <memory>
#include <string>

#include "lunadesk/shell/image_type_from_extension.h"
#include "lunadesk/shell/resolve_picture_path.h"

namespace {

// std::string orders by unsigned bytes, so keys compare byte for byte.
struct CacheMaps {
  std::map<std::string, std::unique_ptr<CxImage>> m_mapPictures;
  std::map<std::string, int> m_mapCounts;
  unsigned long m_nDecodes = 0;
};

// Made on first use, so it exists before any picture button needs it.
CacheMaps& Maps() {
  static CacheMaps s_maps;
  return s_maps;
}

void DestroyPicture(std::unique_ptr<CxImage>& pPicture) {
  if (pPicture != nullptr) pPicture->Destroy();
  pPicture.reset();
}

// Decodes the file's first frame and, for a file of several frames, its
// last one; keeps the last when it exceeds the first in either direction.
std::unique_ptr<CxImage> DecodePicture(const CString& strPath) {
  // The type comes from the extension alone, and both decodes below use it.
  const DWORD nType = ImageTypeFromExtension(strPath);
  auto pFirst = std::make_unique<CxImage>(strPath, nType);
  const long nFrames = pFirst->GetNumFrames();
  if (nFrames > 1) {
    auto pLast = std::make_unique<CxImage>(0);
    // Frames count from 0, so a file of 3 frames selects frame 2. The selection must come before
    // Load, which decodes the chosen frame.
    pLast->SetFrame(nFrames - 1);
    pLast->Load(strPath, nType);
    if (pLast->GetWidth() > pFirst->GetWidth() || pLast->GetHeight() > pFirst->GetHeight()) {
      DestroyPicture(pFirst);
      pFirst = std::move(pLast);
    } else {
      DestroyPicture(pLast);
    }
  }
  if (!pFirst->IsValid()) {
    DestroyPicture(pFirst);
    return nullptr;
  }
  return pFirst;
}

}  // namespace

CxImage* ImageCache::Load(const char* pszPath) {
  if (pszPath == nullptr || pszPath[0] == '\0') return nullptr;
  const CString strPath = ResolvePicturePath(pszPath);
  const std::string strKey(strPath);
  CacheMaps& maps = Maps();
  auto it = maps.m_mapPictures.find(strKey);
  if (it != maps.m_mapPictures.end()) {
    ++maps.m_mapCounts[strKey];
    return it->second.get();
  }
  // Counted before the outcome is known, and once per file even when DecodePicture reads two
  // frames.
  ++maps.m_nDecodes;
  std::unique_ptr<CxImage> pPicture = DecodePicture(strPath);
  if (pPicture == nullptr) return nullptr;
  // Taken before the move below, which leaves pPicture null.
  CxImage* pResult = pPicture.get();
  maps.m_mapPictures[strKey] = std::move(pPicture);
  maps.m_mapCounts[strKey] = 1;
  return pResult;
}

void ImageCache::Release(const char* pszPath, int destroyNow) {
  if (pszPath == nullptr || pszPath[0] == '\0') return;
  const std::string strKey(ResolvePicturePath(pszPath));
  CacheMaps& maps = Maps();
  auto itPicture = maps.m_mapPictures.find(strKey);
  auto itCount = maps.m_mapCounts.find(strKey);
  if (itPicture == maps.m_mapPictures.end() || itCount == maps.m_mapCounts.end()) return;
  --itCount->second;
  // After two Loads, the first Release leaves the count at 1 and the picture stays even with
  // destroyNow 1; the second reaches 0 and frees it.
  if (destroyNow == 1 && itCount->second == 0) {
    DestroyPicture(itPicture->second);
    maps.m_mapPictures.erase(itPicture);
    maps.m_mapCounts.erase(itCount);
  }
}

void ImageCache::Purge() {
  CacheMaps& maps = Maps();
  for (auto it = maps.m_mapCounts.begin(); it != maps.m_mapCounts.end();) {
    if (it->second > 0) {
      ++it;
      continue;
    }
    auto itPicture = maps.m_mapPictures.find(it->first);
    if (itPicture != maps.m_mapPictures.end()) {
      DestroyPicture(itPicture->second);
      maps.m_mapPictures.erase(itPicture);
    }
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    it = maps.m_mapCounts.erase(it);
  }
}

std::optional<int> ImageCache::GetUseCount(const char* pszResolvedPath) {
  if (pszResolvedPath == nullptr) return std::nullopt;
  const CacheMaps& maps = Maps();
  auto it = maps.m_mapCounts.find(pszResolvedPath);
  if (it == maps.m_mapCounts.end()) return std::nullopt;
  return it->second;
}

std::size_t ImageCache::GetSize() { return Maps().m_mapPictures.size(); }

unsigned long ImageCache::GetDecodeCount() { return Maps().m_nDecodes; }
