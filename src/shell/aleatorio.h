#pragma once
// The program's one pseudo-random generator: Rnd() draws 0 <= r < 1.
// Randomize() mixes the clock into the current state, so a re-seed never restarts a
// sequence, not even with the clock value of the previous one.
#include <cstdint>

double Rnd();
void Randomize();                 // from the platform clock
void RandomizeCom(double semente);// mixes one value into the state
void ReiniciaAleatorio(std::uint64_t estado); // fixed start, for tests
