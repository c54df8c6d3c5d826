#pragma once
// Shared by the register benchmarks: the median of the timings, and a register file of
// n students as a large school keeps it (one in three with a password).
#include <QByteArray>
#include <algorithm>
#include <vector>

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Keys "2024" followed by 1000000 + k, for k = 1 to n.
inline QByteArray registroGrande(int n)
{
    QByteArray arq = "[lista]\r\n";
    for (int k = 1; k <= n; ++k)
        arq += "2024" + QByteArray::number(1000000 + k) + "=Aluno de teste numero " + QByteArray::number(k) + "(*)" +
               QByteArray::number(k % 280) + "(*)120(*)90(*)" + (k % 3 ? "" : "xYz9") + "\r\n";
    return arq;
}
