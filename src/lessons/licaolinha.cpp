/*
 * Runs a typing lesson in which one model row is typed up to four times, with the counts, position
 * and speed kept in the shared globals and the texts and colours for the screen kept in the lesson
 * object. carrega must come first, since it builds the model row and resets the position that
 * digita reads. Each key then goes through digita, which judges it and updates the figures, while
 * tick refreshes the speed between keys. Once completa is true, verifica compares the results with
 * the student's minimums and FechaAula decides which window follows.
 */
#include "licaolinha.h"

#include "curso.h"
#include "shell/cp1252.h"
#include "shell/ganchos.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/texto.h"

#include <cmath>
#include <limits>

namespace {
const QChar CR = QChar(13);

// Returns a reference into the shared table, so an assignment through it changes the student's
// record itself.
DadosAluno &alunoAtual() { return G().Alunos[G().AlunoAtual]; }
}

bool Arredonda16(double v, qint16 &saida)
{
    // The finite and range tests come before the cast, because converting an out-of-range double
    // to an integer is undefined. On failure saida keeps its former value. Halves go to the even
    // number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    if (!std::isfinite(v))
        return false;
    const double r = std::nearbyint(v);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return false;
    saida = qint16(r);
    return true;
}

qint32 SegundosInteiros(double t) { return qint32(std::nearbyint(t)); }

// The narrowing to float coarsens the clock late in the day: from 65536 seconds on, values step by
// 1/128 s.
double AgoraSimples() { return double(float(svc().segundosDesdeMeiaNoite())); }

bool VelocidadeToque(double t, qint32 inicio, qint32 certos, qint16 &velocidade)
{
    // The 0.1 keeps the divisor from being zero when the key falls exactly on the start second:
    // one right key then gives 60 / 0.1 = 600. Ten right keys after 5 s give 60 / 5.1 * 10,
    // rounded to 118.
    return Arredonda16(60.0 / (t - inicio + 0.1) * certos, velocidade);
}

bool VelocidadeRefresh(double t, qint32 inicio, qint32 certos, qint16 &velocidade)
{
    const double dt = t - inicio;
    // There is no 0.1 here, so zero elapsed time is refused and the caller's speed stays as it
    // was. Ten right keys after 5 s give 120, against 118 in VelocidadeToque.
    if (dt == 0.0)
        return false;
    return Arredonda16(60.0 / dt * certos, velocidade);
}

qint16 CalculaPrecisao(int acertos, int erros)
{
    if (acertos + erros == 0 || acertos == 0)
        return 0;
    // The order of the divisions is part of the rule: 22 of 25 gives 87, not 88.
    return qint16(std::floor(100.0 / (double(acertos + erros) / double(acertos))));
}

QString MensagemMaiuscula(QChar esperado)
{
    const QString cr2 = QString(CR) + CR;
    return cr2 + QStringLiteral("Está sendo requerida a digitação da letra em maiuscula.") + cr2
        + QStringLiteral("Para isto certifique que a tecla Caps Look esteja desativada, e então pressione a "
                         "tecla Shift juntamente com a letra requerida: ")
        + esperado;
}

QString MensagemMinuscula()
{
    const QString cr2 = QString(CR) + CR;
    return QStringLiteral("Está sendo requerida a digitação da letra em minuscula.") + cr2
        + QStringLiteral("Para isto certifique que a tecla Caps Look esteja desativada");
}

QString MensagemParabens() { return QStringLiteral("Parabéns, Você concluiu com êxito todas as lições do Vortiplex"); }

Seguinte FechaAula(bool passou, bool parabensNaUltima)
{
    Globais &g = G();
    if (!passou)
        return Seguinte::Janela;
    if (parabensNaUltima && g.AulaCorrente >= 280) {
        svc().MsgBox(MensagemParabens(), vbOKOnly);
        return Seguinte::Parabens;
    }
    g.AulaCorrente = qint16(g.AulaCorrente + 1);
    DadosAluno &a = alunoAtual();
    // Passing a lesson already reached moves AulaCorrente on but leaves the student's progress
    // unchanged and saves nothing.
    if (g.AulaCorrente <= a.LicaoAtual)
        return Seguinte::Janela;
    a.LicaoAtual = g.AulaCorrente;
    // A failed write is not reported here: the lesson still advances in memory.
    if (ganchosCadastro().gravaAluno)
        ganchosCadastro().gravaAluno(g.AlunoAtual);
    const qint16 faseNova = Fase(Aula(g.AulaCorrente));
    const qint16 faseAnterior = Fase(Aula(qint16(g.AulaCorrente - 1)));
    return faseNova > faseAnterior ? Seguinte::Fase : Seguinte::Janela;
}

void LicaoLinha::preparaCores()
{
    corTPM = coresLicao::Normal;
    corDigitado = G().AlertaLabel ? coresLicao::DigitadoAlerta : coresLicao::Digitado;
    corCursor = corDigitado;
}

void LicaoLinha::alertaDesligado()
{
    // Unlike carrega with the alert off, this gives the cursor a colour of its own, distinct from
    // the typed text.
    corDigitado = coresLicao::Digitado;
    corCursor = coresLicao::CursorSemAlerta;
}

void LicaoLinha::carrega(const QString &registro, qint16 linhas)
{
    Globais &g = G();
    if (!g.AlertaLabel) {
        corDigitado = coresLicao::Digitado;
        corCursor = corDigitado;
    }
    g.Acertos = g.Erros = g.PrecisaoObtida = 0;
    g.ToquesCertos = 0;
    // Only blanks are trimmed, as the lesson's own text may hold other spacing.
    {
        QString t = PegaCampo(registro, SEP_CAMPOS, 4);
        int i = 0, j = int(t.size());
        while (i < j && t.at(i) == QLatin1Char(' '))
            ++i;
        while (j > i && t.at(j - 1) == QLatin1Char(' '))
            --j;
        // The carriage return makes Enter the last expected key of each row, so even an empty
        // model field leaves one key to type.
        modelo = t.mid(i, j - i) + CR;
    }
    if (linhas > 4)
        linhas = 4;
    for (QString &d : digitado)
        d.clear();
    dica = false;
    // Building the record also sets FaseCorrente, which the key rules read.
    faseLicao = Fase(Aula(g.AulaCorrente));
    numerico = faseLicao > 3;
    if (mostraNumerico)
        mostraNumerico(numerico);
    g.ColunaAtual = 1;
    g.LinhaAtual = 1;
    g.TotalLinhas = linhas;
    if (sinaliza)
        sinaliza(esperado(), true);
    g.Toques = 0;
    textoTPM = QStringLiteral("0");
    textoAproveitamento = QStringLiteral("0");
    g.DigitacaoIniciada = false;
    iniciaTimer(true);
}

// With TotalLinhas at 0 the lesson is complete at once, since rows count from 1.
bool LicaoLinha::completa() const { return G().LinhaAtual > G().TotalLinhas || G().LinhaAtual > 4; }

QString LicaoLinha::esperado() const
{
    const Globais &g = G();
    // An empty string means no key is expected; digita and the keyboard highlight both depend on
    // this.
    if (completa() || g.LinhaAtual < 1 || g.ColunaAtual < 1 || g.ColunaAtual > modelo.size())
        return QString();
    return modelo.mid(g.ColunaAtual - 1, 1);
}

LicaoLinha::Tecla LicaoLinha::digita(int &ansi)
{
    Globais &g = G();
    if (g.TotalLinhas > 4)
        g.TotalLinhas = 4;
    if (g.LinhaAtual > 4 || completa())
        return Tecla::Ignorada;

    const QString esp = esperado();
    const QChar e = esp.isEmpty() ? QChar() : esp.at(0);
    const QChar c = cp1252::decodeChar(uchar(ansi & 0xFF));

    // A wrong-case letter on the very first key brings up a hint and returns before the clock
    // starts, so it counts neither as a hit nor as an error.
    if (g.LinhaAtual == 1 && g.ColunaAtual == 1 && c != e && c.toLower() == e.toLower()) {
        if (c.toUpper() == e)
            svc().MsgBox(MensagemMaiuscula(e), vbOKOnly);
        else
            svc().MsgBox(MensagemMinuscula(), vbOKOnly);
        return Tecla::Ignorada;
    }

    if (!g.DigitacaoIniciada) {
        g.InicioDigitacao = SegundosInteiros(AgoraSimples());
        g.DigitacaoIniciada = true;
        iniciaTimer(true);
    }

    // In phase 4 Enter is accepted for a space. ansi is a reference, so the caller sees the 32
    // too, and the character is decoded again below for the same reason.
    if (e == QLatin1Char(' ') && ansi == 13 && g.FaseCorrente == 4)
        ansi = 32;
    // Up to phase 1 the space bar may end a row in place of Enter; a space is then stored in
    // digitado instead of the carriage return.
    const bool espacoNoFim = g.FaseCorrente <= 1 && e == CR && ansi == 32;
    const QChar tc = cp1252::decodeChar(uchar(ansi & 0xFF));
    const bool acerto = espacoNoFim || (!e.isNull() && tc == e && ansi >= 0 && ansi <= 255);

    Tecla res;
    if (acerto) {
        dica = false;
        digitado[g.LinhaAtual] += espacoNoFim ? QChar(QLatin1Char(' ')) : tc;
        g.ColunaAtual = qint16(g.ColunaAtual + 1);
        // For the model "asdf" plus its carriage return, size 5, the fifth hit moves the column to
        // 6, which starts the next row at column 1.
        if (g.ColunaAtual == modelo.size() + 1) {
            g.LinhaAtual = qint16(g.LinhaAtual + 1);
            g.ColunaAtual = 1;
        }
        // Past the last row the empty character takes every highlight off the keyboard.
        if (sinaliza)
            sinaliza(esperado(), true);
        g.Acertos = qint16(g.Acertos + 1);
        g.ToquesCertos += 1;
        // The result is ignored on purpose of the display: when the speed does not fit, the last
        // valid one stays in VelocidadeObtida and is shown.
        VelocidadeToque(AgoraSimples(), g.InicioDigitacao, g.ToquesCertos, g.VelocidadeObtida);
        textoTPM = QString::number(g.VelocidadeObtida);
        corTPM = g.VelocidadeObtida < alunoAtual().VelocidadeMinima ? coresLicao::Vermelho : coresLicao::Normal;
        res = Tecla::Acerto;
    } else {
        // Backspace is an error like any other key: nothing typed is taken back.
        if (e == CR)
            dica = true;
        // An error leaves row and column alone, so the same character is still expected next.
        g.Erros = qint16(g.Erros + 1);
        TocaSom(QStringLiteral("click3.wav"));
        res = Tecla::Erro;
    }

    g.Toques = g.Acertos + g.Erros;
    if (g.Acertos != 0) {
        g.PrecisaoObtida = CalculaPrecisao(g.Acertos, g.Erros);
        corAproveitamento = g.PrecisaoObtida < alunoAtual().PrecisaoMinima ? coresLicao::Vermelho : coresLicao::Normal;
    } else {
        g.PrecisaoObtida = 0;
    }
    if (g.AlertaLabel) {
        corDigitado = (tpmVermelho() || aproveitamentoVermelho()) ? coresLicao::Vermelho : coresLicao::Digitado;
        corCursor = corDigitado;
    }
    textoAproveitamento = QString::number(g.PrecisaoObtida) + QLatin1Char('%');
    return res;
}

Seguinte LicaoLinha::verifica(qint16 ap)
{
    Globais &g = G();
    iniciaTimer(false);
    const DadosAluno &a = alunoAtual();
    // Both minimums are inclusive. The speed is the one last stored by digita or tick, whereas the
    // precision is whatever the caller passes.
    ultimoPassou = ap >= a.PrecisaoMinima && g.VelocidadeObtida >= a.VelocidadeMinima;
    return FechaAula(ultimoPassou);
}

bool LicaoLinha::tick()
{
    Globais &g = G();
    if (!g.DigitacaoIniciada)
        return false;
    // Time passes without new hits, so the shown speed falls while the student pauses.
    VelocidadeRefresh(AgoraSimples(), g.InicioDigitacao, g.ToquesCertos, g.VelocidadeObtida);
    textoTPM = QString::number(g.VelocidadeObtida);
    corTPM = g.VelocidadeObtida < alunoAtual().VelocidadeMinima ? coresLicao::Vermelho : coresLicao::Normal;
    // Just the cursor is recoloured here; the typed text keeps its colour until digita handles
    // another key.
    if (tpmVermelho() && g.AlertaLabel)
        corCursor = corDigitado;
    return true;
}
