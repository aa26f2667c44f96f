// The message queue: one per thread. Posting is safe from any thread to any
// window or thread; sending to a window of another thread blocks until that
// thread's message loop has handled the message. Retrieval order: sent
// messages from other threads and queued tasks run first, then posted
// messages, then input, then WM_QUIT, then WM_PAINT (a window with an
// invalid region, parents before children), then WM_TIMER.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/messages.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// FALSE for WM_QUIT, -1 for a bad window filter, else TRUE. Blocks until a
// message is there.
BOOL GetMessageA(MSG* pMsg, HWND hWnd, UINT nFilterMin, UINT nFilterMax);
BOOL PeekMessageA(MSG* pMsg, HWND hWnd, UINT nFilterMin, UINT nFilterMax, UINT uRemove);
// Posts WM_CHAR for a WM_KEYDOWN of a key that types a character.
BOOL TranslateMessage(const MSG* pMsg);
// Calls the window procedure (or the timer procedure of a WM_TIMER that
// carries one). Messages for windows that no longer exist are dropped.
LRESULT DispatchMessageA(const MSG* pMsg);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();

BOOL PostMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD nThreadId, UINT uMsg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
LRESULT SendMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage();

// Numbers from 0xC000 up; the same string (compared without regard to case)
// always gives the same number. 0 for an empty or null string.
UINT RegisterWindowMessageA(LPCSTR pszName);

DWORD GetCurrentThreadId();

// The class library's filter that sees each message before it is
// translated and dispatched (its PreTranslateMessage walk). Loops that are
// not the class library's own (tests) call it; TRUE means it was handled.
using PreTranslateHook = BOOL (*)(MSG*);
void SetPreTranslateHook(PreTranslateHook pfnHook);
BOOL CallPreTranslateHook(MSG* pMsg);
