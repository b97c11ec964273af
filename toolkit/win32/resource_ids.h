#pragma once
// The numbers of the program's own resources, shared by its resource script
// (glazolad.exe's .rc) and the code that loads them. A resource script reads
// this file too: plain #define lines only.

// The program's icon: the windows' title bars, the task bar and the
// notification area.
#define IDI_PROGRAM 100
