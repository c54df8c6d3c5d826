/*
 * Draws and re-seeds step one 64-bit state in turn, so their order shapes every later number.
 */
#include "aleatorio.h"

#include "platform/servicos.h"

#include <cstring>

namespace {
std::uint64_t g_estado = 0x9E3779B97F4A7C15ull;

std::uint64_t splitmix(std::uint64_t &s)
{
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}

double Rnd()
{
    // Keeps the top 53 bits, which a double holds exactly; the largest result is 1 - 2^-53.
    return double(splitmix(g_estado) >> 11) * (1.0 / 9007199254740992.0);
}

void RandomizeCom(double semente)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &semente, sizeof bits);
    // Mix into the running state: the same seed twice still gives a new state.
    g_estado ^= bits * 0xD1B54A32D192ED03ull;
    // Steps the state even when the seed is 0.0, whose zero bits leave the XOR without effect.
    splitmix(g_estado);
}

void Randomize() { RandomizeCom(svc().segundosDesdeMeiaNoite()); }

void ReiniciaAleatorio(std::uint64_t estado) { g_estado = estado; }
