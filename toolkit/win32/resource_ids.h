#pragma once
// The ids of the resources the Windows programs carry (their .rc files and
// the code that loads them include this one file).

// The program's icon: the windows, the notification area and Explorer show it.
#define IDI_PROGRAM 100
