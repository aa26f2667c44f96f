// Reelwright's resource and command numbers.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_REELWRIGHT_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_VIDEOEDIT 1001
// The About entry of the system menu; system commands below 0xF000 are the
// program's own.
#define IDM_ABOUTBOX 0x0010
