#include "perfil.h"

#include "files/arquivos.h"
#include "cp1252.h"
#include "platform/servicos.h"
#include "texto.h"

#include <QDir>
#include <QFileInfo>

namespace {

using perfil::Linha;
using perfil::paraCadaLinha;

// The profile functions remove blanks only: tabs, form feeds and no-break spaces stay.
QStringView aparado(QStringView v) { return AparaBrancos(v); }

using perfil::nomeSecao;

bool mesmaChave(QStringView linha, const QString &chave, qsizetype *posIgual = nullptr)
{
    const qsizetype eq = linha.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (aparado(linha.left(eq)).compare(chave, Qt::CaseInsensitive) != 0)
        return false;
    if (posIgual)
        *posIgual = eq;
    return true;
}

// Locates the section: the index of its header line's end and the end of its last
// non-blank line. Returns false when it is absent.
struct Secao {
    bool achou = false;
    qsizetype inicioCorpo = 0;   // start of the line after the header
    qsizetype fimConteudo = 0;   // next-line start of the last non-blank line of the section
};

Secao achaSecao(const QString &t, const QString &secao)
{
    Secao s;
    bool dentro = false;
    paraCadaLinha(t, [&](const Linha &l) {
        const QStringView linha = l.texto;
        QStringView nome;
        if (nomeSecao(l, nome)) {
            if (dentro)
                return false;
            if (nome.compare(secao, Qt::CaseInsensitive) == 0) {
                dentro = true;
                s.achou = true;
                s.inicioCorpo = l.prox;
                s.fimConteudo = l.prox;
            }
            return true;
        }
        if (dentro && !aparado(linha).isEmpty())
            s.fimConteudo = l.prox;
        return true;
    });
    return s;
}

QString fimDeLinha(const QString &t)
{
    // Keep the file's own line ending; CR LF for a new file.
    const qsizetype lf = t.indexOf(QLatin1Char('\n'));
    if (lf > 0 && t.at(lf - 1) != QLatin1Char('\r'))
        return QStringLiteral("\n");
    if (lf < 0 && t.contains(QLatin1Char('\r')))
        return QStringLiteral("\r");
    return QStringLiteral("\r\n");
}

bool terminaLinha(const QString &t) { return t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')); }

} // namespace

namespace perfil {

QStringView semMarca(const Linha &l)
{
    // A UTF-8 byte-order mark, as the Windows-1252 reading sees it.
    static constexpr char16_t kMarca[] = {0xEF, 0xBB, 0xBF};
    if (l.ini == 0 && l.texto.startsWith(QStringView(kMarca, 3)))
        return l.texto.mid(3);
    return l.texto;
}

bool nomeSecao(const Linha &l, QStringView &nome)
{
    const QStringView a = aparado(semMarca(l));
    if (!a.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype f = a.indexOf(QLatin1Char(']'));
    nome = aparado(f < 0 ? a.mid(1) : a.mid(1, f - 1));
    return true;
}

bool ehSecao(const Linha &l, QStringView secao)
{
    QStringView nome;
    return nomeSecao(l, nome) && nome.compare(secao, Qt::CaseInsensitive) == 0;
}

QString limpaValor(QStringView v)
{
    QStringView a = aparado(v);
    const qsizetype nul = a.indexOf(QChar(0));
    if (nul >= 0)
        a = a.left(nul);
    if (a.size() >= 2 && (a.front() == QLatin1Char('"') || a.front() == QLatin1Char('\'')) && a.back() == a.front())
        a = a.mid(1, a.size() - 2);
    return a.toString();
}

QList<QPair<QString, QString>> secao(const QString &t, const QString &nomeProcurado)
{
    QList<QPair<QString, QString>> r;
    const Secao s = achaSecao(t, nomeProcurado);
    if (!s.achou)
        return r;
    paraCadaLinha(
        t,
        [&](const Linha &l) {
            const QStringView linha = l.texto;
            const qsizetype eq = linha.indexOf(QLatin1Char('='));
            if (eq >= 0)
                r.append({aparado(linha.left(eq)).toString(), limpaValor(linha.mid(eq + 1))});
            return true;
        },
        s.inicioCorpo, s.fimConteudo);
    return r;
}

QString le(const QString &t, const QString &secaoProcurada, const QString &chave)
{
    const Secao s = achaSecao(t, secaoProcurada);
    if (!s.achou)
        return QString();
    QString valor;
    paraCadaLinha(
        t,
        [&](const Linha &l) {
            const QStringView linha = l.texto;
            qsizetype eq = 0;
            if (!mesmaChave(linha, chave, &eq))
                return true;
            valor = limpaValor(linha.mid(eq + 1)).left(254);
            return false;
        },
        s.inicioCorpo, s.fimConteudo);
    return valor;
}

QString grava(const QString &t, const QString &secaoProcurada, const QString &chave, const QString &valor)
{
    const QString eol = fimDeLinha(t);
    const QString novaLinha = chave + QLatin1Char('=') + valor;
    const Secao s = achaSecao(t, secaoProcurada);
    if (!s.achou) {
        QString r = t;
        if (!r.isEmpty() && !terminaLinha(r))
            r += eol;
        r += QLatin1Char('[') + secaoProcurada + QLatin1Char(']') + eol + novaLinha + eol;
        return r;
    }
    // Replace the key's line in place.
    qsizetype achouIni = -1, achouFim = -1;
    paraCadaLinha(
        t,
        [&](const Linha &l) {
            if (!mesmaChave(l.texto, chave))
                return true;
            achouIni = l.ini;
            achouFim = l.ini + l.texto.size();
            return false;
        },
        s.inicioCorpo, s.fimConteudo);
    if (achouIni >= 0) {
        QString r;
        r.reserve(t.size() + novaLinha.size());
        r.append(QStringView(t).left(achouIni));
        r.append(novaLinha);
        r.append(QStringView(t).mid(achouFim));
        return r;
    }
    // New key at the end of its section, after its last non-blank line.
    QString r;
    r.reserve(t.size() + novaLinha.size() + 2);
    r.append(QStringView(t).left(s.fimConteudo));
    if (!r.isEmpty() && !terminaLinha(r))
        r.append(eol);
    r.append(novaLinha);
    r.append(eol);
    r.append(QStringView(t).mid(s.fimConteudo));
    return r;
}

} // namespace perfil

QString LePerfil(const QString &secao, const QString &chave, const QString &arquivo)
{
    QByteArray bytes;
    if (lerArquivo(arquivo, bytes) != ErroNenhum)
        return QString();
    return perfil::le(cp1252::decode(bytes), secao, chave);
}

QList<QPair<QString, QString>> LeSecaoPerfil(const QString &secao, const QString &arquivo, int *erro)
{
    QByteArray bytes;
    const int e = lerArquivo(arquivo, bytes);
    if (erro)
        *erro = e;
    if (e != ErroNenhum)
        return {};
    return perfil::secao(cp1252::decode(bytes), secao);
}

bool perfil::gravavel(const QString &secao, const QString &chave, const QString &valor)
{
    auto quebra = [](const QString &t) { return t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n')); };
    // The key must be found again in place: no "=", no blank at its ends, not a header.
    return !quebra(secao) && !quebra(chave) && !quebra(valor) && !secao.contains(QLatin1Char(']')) &&
           !chave.isEmpty() && !chave.contains(QLatin1Char('=')) && aparado(chave).size() == chave.size() &&
           !chave.startsWith(QLatin1Char('['));
}

int GravaPerfil(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo)
{
    if (arquivo.isEmpty())
        return ErroNomeArquivo;
    if (!perfil::gravavel(secao, chave, valor))
        return ErroValorInvalido;
    const auto muda = [&](const QByteArray &bytes) { return cp1252::encode(perfil::grava(cp1252::decode(bytes), secao, chave, valor)); };
    // A value the file holds already is no write: no lock is taken (where no lock file can
    // be had, any reader of the file may hold the file's own), and the file stays as it is.
    QByteArray atual;
    if (lerArquivo(arquivo, atual) == ErroNenhum && muda(atual) == atual)
        return ErroNenhum;
    return mudaArquivo(arquivo, [&](const QByteArray &bytes) -> std::optional<QByteArray> { return muda(bytes); });
}
