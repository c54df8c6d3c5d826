#include "perfil.h"

#include "arquivos.h"
#include "cp1252.h"
#include "platform/servicos.h"

#include <QFileInfo>
#include <QDir>
#include <QLockFile>

namespace {

struct Linha {
    qsizetype ini;   // first character
    qsizetype fim;   // one past the last character, before CR/LF
    qsizetype prox;  // start of the next line
};

// Splits at LF; a CR before it belongs to the line ending.
template<typename F>
void paraCadaLinha(const QString &t, F &&f)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        qsizetype lf = t.indexOf(QLatin1Char('\n'), i);
        const qsizetype prox = lf < 0 ? n : lf + 1;
        qsizetype fim = lf < 0 ? n : lf;
        if (fim > i && t.at(fim - 1) == QLatin1Char('\r'))
            --fim;
        if (!f(Linha{i, fim, prox}))
            return;
        i = prox;
    }
}

QStringView aparado(QStringView v) { return v.trimmed(); }

// The section name of a header line, or a null view.
bool nomeSecao(QStringView linha, QStringView &nome)
{
    const QStringView a = aparado(linha);
    if (!a.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype f = a.indexOf(QLatin1Char(']'));
    nome = f < 0 ? a.mid(1) : a.mid(1, f - 1);
    nome = aparado(nome);
    return true;
}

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
        const QStringView linha(t.constData() + l.ini, l.fim - l.ini);
        QStringView nome;
        if (nomeSecao(linha, nome)) {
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
    return QStringLiteral("\r\n");
}

} // namespace

namespace perfil {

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
    bool dentro = false;
    paraCadaLinha(t, [&](const Linha &l) {
        const QStringView linha(t.constData() + l.ini, l.fim - l.ini);
        QStringView nome;
        if (nomeSecao(linha, nome)) {
            if (dentro)
                return false;
            dentro = nome.compare(nomeProcurado, Qt::CaseInsensitive) == 0;
            return true;
        }
        if (!dentro)
            return true;
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        if (eq < 0)
            return true;
        r.append({aparado(linha.left(eq)).toString(), limpaValor(linha.mid(eq + 1))});
        return true;
    });
    return r;
}

QString le(const QString &t, const QString &secaoProcurada, const QString &chave)
{
    const Secao s = achaSecao(t, secaoProcurada);
    if (!s.achou)
        return QString();
    QString valor;
    const QString corpo = t.mid(s.inicioCorpo, s.fimConteudo - s.inicioCorpo);
    paraCadaLinha(corpo, [&](const Linha &l) {
        const QStringView linha(corpo.constData() + l.ini, l.fim - l.ini);
        qsizetype eq = 0;
        if (mesmaChave(linha, chave, &eq)) {
            valor = limpaValor(linha.mid(eq + 1)).left(254);
            return false;
        }
        return true;
    });
    return valor;
}

QString grava(const QString &t, const QString &secaoProcurada, const QString &chave, const QString &valor)
{
    const QString eol = fimDeLinha(t);
    const QString novaLinha = chave + QLatin1Char('=') + valor;
    const Secao s = achaSecao(t, secaoProcurada);
    if (!s.achou) {
        QString r = t;
        if (!r.isEmpty() && !r.endsWith(QLatin1Char('\n')))
            r += eol;
        r += QLatin1Char('[') + secaoProcurada + QLatin1Char(']') + eol + novaLinha + eol;
        return r;
    }
    // Replace the key's line in place.
    qsizetype achouIni = -1, achouFim = -1;
    qsizetype i = s.inicioCorpo;
    while (i < s.fimConteudo) {
        qsizetype lf = t.indexOf(QLatin1Char('\n'), i);
        const qsizetype prox = lf < 0 ? t.size() : lf + 1;
        qsizetype fim = lf < 0 ? t.size() : lf;
        if (fim > i && t.at(fim - 1) == QLatin1Char('\r'))
            --fim;
        if (mesmaChave(QStringView(t.constData() + i, fim - i), chave)) {
            achouIni = i;
            achouFim = fim;
            break;
        }
        i = prox;
    }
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
    if (!r.isEmpty() && !r.endsWith(QLatin1Char('\n')))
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

int GravaPerfil(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo)
{
    if (arquivo.isEmpty())
        return ErroNomeArquivo;
    if (const int e = svc().falhaArquivo(OpArquivo::Gravar, arquivo))
        return e;
    if (!QFileInfo(arquivo).absoluteDir().exists())
        return ErroCaminho;
    // Two programs writing different keys at once must lose neither: hold a lock
    // file for the read-modify-write. A lock left by a crashed program goes stale.
    QLockFile trava(arquivo + QStringLiteral(".lck"));
    trava.setStaleLockTime(10000);
    const bool travado = trava.tryLock(15000);
    if (!travado && trava.error() == QLockFile::LockFailedError)
        return ErroPermissao;
    QByteArray bytes;
    const int el = lerArquivo(arquivo, bytes);
    if (el != ErroNenhum && el != ErroNaoEncontrado)
        return el;
    const QString novo = perfil::grava(cp1252::decode(bytes), secao, chave, valor);
    return gravarArquivo(arquivo, cp1252::encode(novo));
}
