#include "exercicio.h"

#include "cronometrado.h"
#include "curso.h"
#include "licaolinha.h"
#include "shell/aleatorio.h"
#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/texto.h"

#include <cmath>

namespace {

// A 16-bit number field; false (value kept) for a text that is no number or too large.
bool leInt16(const QString &campo, qint16 &saida)
{
    bool ok = false;
    const double v = campo.trimmed().toDouble(&ok);
    return ok && Arredonda16(v, saida);
}
}

bool IntervaloJogo(qint16 velocidadeMinima, double percentual, int &intervalo)
{
    const double v = qMin<int>(velocidadeMinima, Exercicio::VELOCIDADE_MAXIMA);
    // The order of the operations is the rule's: 60 / (v / (100 / p)) seconds.
    const double ms = 1000.0 * (60.0 / (v / (100.0 / percentual)));
    if (!std::isfinite(ms))
        return false;
    const double r = std::nearbyint(ms);
    if (r < 0 || r > 65535)
        return false;
    intervalo = int(r);
    return true;
}

int Exercicio::campoSorteado(int totalItens, double r)
{
    return int(std::floor(qMax(totalItens, 0) * r)) + PRIMEIRO_ITEM;
}

QString Exercicio::item(int campo) const { return PegaCampo(RegistroExercicio, SEP_CAMPOS, campo); }

void Exercicio::AjustaMetaJogo()
{
    if (PalavraAtual.size() > MetaJogo - ProgressoJogo)
        MetaJogo = qint16(ProgressoJogo + PalavraAtual.size());
}

void Exercicio::carrega(const QString &registro)
{
    Globais &g = G();
    para();
    const QString reg = registro.toUpper();
    barraLarg = 0;
    barraVermelha = false;
    corredorEsq = 0;
    const qint16 f = Fase(Aula(g.AulaCorrente));
    fase = QString::number(f);
    numerico = f > 3;
    if (mostraNumerico)
        mostraNumerico(numerico);

    g.PrecisaoObtida = g.Erros = g.Acertos = 0;
    g.ToquesCertos = g.Toques = 0;
    TicksJogo = ProgressoJogo = 0;
    g.DigitacaoIniciada = false;
    RegistroExercicio = reg;

    // A pace, goal or count that cannot be read keeps the value it had.
    int iv = 0;
    if (IntervaloJogo(VelocidadeMinimaAtual(), ValNumero(PegaCampo(reg, SEP_CAMPOS, 4)), iv))
        intervalo = iv;
    leInt16(PegaCampo(reg, SEP_CAMPOS, 5), MetaJogo);
    leInt16(PegaCampo(reg, SEP_CAMPOS, 6), TotalItens);

    // The first item is drawn before the generator is re-seeded from the clock.
    PalavraAtual = item(campoSorteado(TotalItens, Rnd()));
    digitado.clear();
    Randomize();
    desenhoMoldura = int(std::floor(3 * Rnd())) + 1;
    moldura = PalavraAtual.size() == 1;
    digitadoVisivel = PalavraAtual.size() > 1;
    if (novoItem)
        novoItem();
    PosPalavra = 1;
    marca();
    if (timer1)
        timer1(true);
}

void Exercicio::marca()
{
    TeclaEsperada = PalavraAtual.left(1);
    // A single character gets its finger but no key highlight.
    if (sinaliza)
        sinaliza(TeclaEsperada, PalavraAtual.size() > 1);
}

void Exercicio::posicionaCorredor()
{
    // A goal or progress of 0 leaves the marker where it was.
    if (ProgressoJogo == 0 || MetaJogo == 0)
        return;
    corredorEsq = (larguraPista - larguraCorredor) / (double(MetaJogo) / ProgressoJogo);
}

void Exercicio::contaToques()
{
    Globais &g = G();
    g.Toques = g.Acertos + g.Erros;
    g.PrecisaoObtida = CalculaPrecisao(g.Acertos, g.Erros);
}

QString Exercicio::sorteiaOutro() const
{
    QString novo = item(campoSorteado(TotalItens, Rnd()));
    if (novo != PalavraAtual)
        return novo;
    // A list whose pickable items all equal the one shown would never end the draw.
    bool outro = false;
    for (int f = PRIMEIRO_ITEM; f < PRIMEIRO_ITEM + qMax<int>(TotalItens, 1) && !outro; ++f)
        outro = item(f) != PalavraAtual;
    while (outro && novo == PalavraAtual)
        novo = item(campoSorteado(TotalItens, Rnd()));
    return novo;
}

Exercicio::Tecla Exercicio::digita(int ansi)
{
    if (emPausa) {
        m_fila.append(ansi);
        return Tecla::Adiada;
    }
    return julga(ansi);
}

Exercicio::Tecla Exercicio::julga(int ansi)
{
    Globais &g = G();
    if (!g.DigitacaoIniciada) {
        g.InicioDigitacao = SegundosInteiros(AgoraSimples());
        g.DigitacaoIniciada = true;
        if (timer1)
            timer1(true);
        TicksJogo = 0;
        relogioAtivo = true;
    }
    if (ansi == 32)
        return Tecla::Ignorada;

    const QString c(cp1252::decodeChar(uchar(ansi & 0xFF)));
    const QString e = PalavraAtual.mid(PosPalavra - 1, 1);
    if (!e.isEmpty() && c.toLower() == e.toLower()) {
        g.Acertos = qint16(g.Acertos + 1);
        ProgressoJogo = qint16(ProgressoJogo + 1);
        g.ToquesCertos += 1;
        posicionaCorredor();
        if (PalavraAtual.size() > 1)
            digitado = PalavraAtual.left(PosPalavra);
        if (ProgressoJogo >= MetaJogo) {
            relogioAtivo = false;
            return Tecla::Venceu;
        }
        Tecla res = Tecla::Acerto;
        if (PosPalavra >= PalavraAtual.size()) {
            if (PalavraAtual.size() > 1) {
                emPausa = true;
                res = Tecla::Pausa;
            } else {
                proximoItem();
            }
        } else {
            ++PosPalavra;
            // The keyboard marking moves only with each new item.
            TeclaEsperada = PalavraAtual.mid(PosPalavra - 1, 1);
        }
        contaToques();
        return res;
    }

    g.Erros = qint16(g.Erros + 1);
    TocaSom(QStringLiteral("click3.wav"));
    ProgressoJogo = qint16(ProgressoJogo - 2);
    AjustaMetaJogo();
    if (ProgressoJogo < 1)
        ProgressoJogo = 1;
    posicionaCorredor();
    contaToques();
    return Tecla::Erro;
}

void Exercicio::proximoItem()
{
    PalavraAtual = sorteiaOutro();
    moldura = PalavraAtual.size() == 1;
    AjustaMetaJogo();
    digitado.clear();
    if (novoItem)
        novoItem();
    PosPalavra = 1;
    marca();
    AjustaMetaJogo();
}

Exercicio::Tecla Exercicio::fimPausa()
{
    if (!emPausa)
        return Tecla::Acerto;
    emPausa = false;
    proximoItem();
    Tecla res = Tecla::Acerto;
    while (!m_fila.isEmpty() && !emPausa) {
        res = julga(m_fila.takeFirst());
        if (res == Tecla::Venceu) {
            m_fila.clear();
            break;
        }
    }
    return res;
}

bool Exercicio::tick()
{
    TicksJogo = qint16(TicksJogo + 1);
    // A goal of 0 (or no tick) would divide by zero: the bars stay as they were.
    if (TicksJogo != 0 && MetaJogo != 0)
        barraLarg = larguraPista / (double(MetaJogo) / TicksJogo);
    barraVermelha = ProgressoJogo < TicksJogo;
    if (TicksJogo >= MetaJogo) {
        // The game is over: a pause after a finished item ends with it, so no item is
        // drawn behind the time-out window.
        para();
        return true;
    }
    return false;
}
