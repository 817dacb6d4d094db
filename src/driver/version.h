// The program's name and version, as --version prints them.
#pragma once

#define GVL2DB_NAME "gvl2db"
// The version is the CMake project version, passed in by the build.
#ifndef GVL2DB_VERSION
#error "GVL2DB_VERSION is defined by the build from the CMake project version"
#endif
