/*
 * Hosts components in child windows, pairing each window handle with its component in one map
 * behind a mutex. CreateComponentWindow makes the component, then the window, then the map entry,
 * and last connects the event sink that sends events to the window's parent. SiteProc undoes this
 * on WM_NCDESTROY.
 */
#include "platform/core/component_site.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/message_queue.h"
#include "platform/core/window.h"

namespace {

constexpr const char* kSiteClass = "PlatformComponentSite";

struct Sites {
  std::mutex m_mutex;
  std::unordered_map<HWND, std::shared_ptr<IDispatchObject>> m_map;
};
Sites& TheSites() {
  static Sites* s_p = new Sites;
  return *s_p;
}

LRESULT SiteProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCDESTROY) {
    // Receives the reference from the map so that SetEventSink and a possible last release run
    // after the mutex is free; a component calling GetWindowComponent from there would otherwise
    // lock it twice.
    std::shared_ptr<IDispatchObject> p;
    {
      Sites& s = TheSites();
      std::lock_guard<std::mutex> lock(s.m_mutex);
      auto it = s.m_map.find(hWnd);
      if (it != s.m_map.end()) {
        p = std::move(it->second);
        s.m_map.erase(it);
      }
    }
    // The component goes with its window; it sends no more events.
    if (p) p->SetEventSink(nullptr);
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void RegisterSiteClass() {
  static const bool s_bDone = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SiteProc;
    wc.lpszClassName = kSiteClass;
    RegisterClassA(&wc);
    return true;
  }();
  (void)s_bDone;
}

}  // namespace

UINT ComponentEventMessage() {
  static const UINT s_nMsg = RegisterWindowMessageA("PlatformComponentEvent");
  return s_nMsg;
}

HWND CreateComponentWindow(const char* pszClsid, DWORD dwStyle, const RECT& rc, HWND hWndParent, UINT nId) {
  if (pszClsid == nullptr) return nullptr;
  std::shared_ptr<IDispatchObject> pComponent = CreateComponent(std::string_view(pszClsid));
  if (!pComponent) return nullptr;
  RegisterSiteClass();
  HWND hWnd = CreateWindowExA(0, kSiteClass, "", dwStyle | WS_CHILD, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, hWndParent,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)), nullptr, nullptr);
  if (hWnd == nullptr) return nullptr;
  {
    Sites& s = TheSites();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    s.m_map[hWnd] = pComponent;
  }
  // Captures the handle, not pComponent: a shared reference inside the component's own sink would
  // form a cycle and keep it alive.
  pComponent->SetEventSink([hWnd, nId](DISPID dispid, const std::vector<VARIANT>& params) {
    HWND hParent = GetParent(hWnd);
    if (hParent == nullptr) return;
    ComponentEvent ev{hWnd, nId, dispid, &params};
    SendMessageA(hParent, ComponentEventMessage(), nId, reinterpret_cast<LPARAM>(&ev));
  });
  return hWnd;
}

IDispatchObject* GetWindowComponent(HWND hWnd) {
  Sites& s = TheSites();
  std::lock_guard<std::mutex> lock(s.m_mutex);
  auto it = s.m_map.find(hWnd);
  // The pointer is borrowed; nothing here keeps the component alive once its map entry is gone.
  return it == s.m_map.end() ? nullptr : it->second.get();
}
