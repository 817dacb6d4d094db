// The program's name and version, as --version prints them.
#pragma once

#define GVL2DB_NAME "gvl2db"
#ifndef GVL2DB_VERSION
#define GVL2DB_VERSION "0.1.0"
#endif
