#pragma once
// Register routines that the lessons call. The register subsystem installs them
// (main.cpp and the tests call its installer), so the lessons do not link against it.
#include <functional>

struct GanchosCadastro {
    std::function<bool(int)> gravaAluno;   // writes student i's line; true when written
};

GanchosCadastro &ganchosCadastro();
