#pragma once
// File access of the program. Every operation first asks the platform's fault seam,
// so tests can make any of them fail; results are the program's error numbers
// (ErroArquivo in platform/servicos.h), 0 for success.
#include <QByteArray>
#include <QString>

bool existeArquivo(const QString &caminho);   // a normal file (not hidden, not a folder)
bool existePasta(const QString &caminho);
int lerArquivo(const QString &caminho, QByteArray &conteudo);
// Replaces the file whole through a temporary file in the same folder, keeping the
// old file's permissions: a crash or a full disk never leaves a torn file.
int gravarArquivo(const QString &caminho, const QByteArray &conteudo);
int excluirArquivo(const QString &caminho);
int criarPasta(const QString &caminho);
// Folder text with one trailing separator.
QString comBarra(const QString &pasta);
QString semBarra(const QString &pasta);
