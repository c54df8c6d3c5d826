/*
 * Drives one timed lesson from set-up to its end. carregaC or carregaT splits the record, measures
 * the text through mede and sets the line, the underline and the pace, so mede must be installed
 * first and the record made by Aula, which also sets the phase that ignoraCaixa reads. After that
 * digita advances PosCrono on right keys, tickRitmo moves the line and tickRolagem shifts the
 * strip after the underline. The ticks do not test ritmoAtivo or rolagemAtiva, so the window's
 * timers must follow those flags.
 */
#include "cronometrado.h"

#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/texto.h"

#include <cmath>

namespace {
const QChar CR = QChar(13);

// NaN and infinity become 0 and the rest is clamped, so the cast stays within 16 bits. With the
// default rounding mode ties go to the even number: 2.5 gives 2, 3.5 gives 4.
qint16 arredonda16(double v)
{
    if (!std::isfinite(v))
        return 0;
    return qint16(qBound(-32768.0, std::nearbyint(v), 32767.0));
}
}

qint16 VelocidadeMinimaAtual()
{
    const Globais &g = G();
    return g.alunoSelecionado() ? g.Alunos[g.AlunoAtual].VelocidadeMinima : qint16(0);
}

qint16 RitmoCrono(qint16 velocidadeMinima, int percentual)
{
    const int p = percentual == 0 ? 98 : percentual;
    const qint16 r = arredonda16(double(velocidadeMinima) * (double(p) / 100.0));
    // A pace of 0 would give no interval at all; the slowest pace keeps the lesson finite.
    return qMax<qint16>(r, 1);
}

int IntervaloCrono(qint16 ritmo)
{
    // At 108 keystrokes a minute, 60 / 108 * 1000 / 5 gives 111 ms; the slowest pace, 1, gives
    // 12000 ms.
    return int(std::nearbyint(60.0 / qMax<qint16>(ritmo, 1) * 1000.0 / 5.0));
}

QString MensagemCapsCrono(bool maiuscula)
{
    return QStringLiteral("Está sendo requerida a digitação da letra em ")
        + (maiuscula ? QStringLiteral("maiúscula") : QStringLiteral("minúscula")) + CR + CR
        + QStringLiteral("Verifique o status da tecla Caps Lock");
}

QSizeF Cronometrado::medida(const QString &t, int pts) const
{
    if (t.isEmpty())
        return QSizeF(0, mede ? mede(QStringLiteral(" "), pts).height() : 0);
    return mede ? mede(t, pts) : QSizeF();
}

QString Cronometrado::esperado() const
{
    if (PosCrono < 1 || PosCrono > texto.size())
        return QString();
    return texto.mid(PosCrono - 1, 1);
}

bool Cronometrado::ignoraCaixa() const
{
    return texto == texto.toUpper() || G().FaseCorrente == 1;
}

void Cronometrado::para()
{
    ritmoAtivo = false;
    rolagemAtiva = false;
}

// Step 1 of both set-ups, and the record's two fields.
void Cronometrado::inicio(const QString &registro)
{
    PiscaErro = 0;
    linhaLarg = LARGURA_LINHA;
    corLinha = coresCrono::Ouro;
    corDigitado = coresCrono::Ouro;
    // Aula puts the phase and the lesson number in front of the body, so lesson 3 reads F1, 3, C,
    // 100, text: the percentage is field 4 and the text field 5.
    m_percentual = ArredondaPar(ValNumero(PegaCampo(registro, SEP_CAMPOS, 4)));
    texto = PegaCampo(registro, SEP_CAMPOS, 5);
    vazio = texto.isEmpty();
    ritmoAtivo = false;
}

void Cronometrado::posicionaTexto()
{
    textoTopo = geo.alturaTira / 2 - textoAlt / 2;
}

// Overlay, underline, position and line, shared by both kinds; then the pace.
void Cronometrado::fimDaPreparacao()
{
    digitado.clear();
    digitadoLarg = 0;
    anderTopo = textoTopo + textoAlt;
    anderEsq = textoEsq;
    PosCrono = 1;
    linhaEsq = textoEsq - FOLGA_LINHA;
    calculaRitmo(m_percentual);
}

void Cronometrado::calculaRitmo(int percentual)
{
    ritmo = RitmoCrono(VelocidadeMinimaAtual(), percentual);
    intervalo = IntervaloCrono(ritmo);
    // Every accented vowel takes two keys (dead key and letter).
    const int teclas = int(texto.size()) + ContaAcentos(texto);
    // Five ticks make one keystroke, so the line moves a fifth of the average key's width per
    // tick: 6000 twips over 40 keys is 150 a key and 30 a tick.
    PassoCrono = teclas > 0 ? arredonda16(textoLarg / teclas / 5.0) : qint16(0);
    // A step of 0 would hold the line still for ever.
    if (!vazio && PassoCrono < 1)
        PassoCrono = 1;
}

void Cronometrado::carregaT(const QString &registro)
{
    modoT = true;
    inicio(registro);
    pontos = PONTOS_T;
    QSizeF s = medida(texto, pontos);
    if (s.width() < geo.larguraPainel + 600) {
        pontos = PONTOS_T_CURTO;
        s = medida(texto, pontos);
    }
    textoLarg = s.width();
    textoAlt = s.height();
    textoEsq = 0;
    posicionaTexto();
    if (sinaliza)
        sinaliza(texto.left(1), true);
    tiraEsq = ESQUERDA_TIRA_T;
    tiraLarg = textoEsq + textoLarg;
    fimDaPreparacao();
}

void Cronometrado::carregaC(const QString &registro)
{
    modoT = false;
    inicio(registro);
    tiraEsq = 0;
    if (sinaliza)
        sinaliza(texto.left(1), true);
    pontos = PONTOS_C;
    QSizeF s = medida(texto, pontos);
    // Shrinks one point at a time until the text fits within the panel less 300 twips. If 16
    // points is still too wide, carregaT sets everything up again from the record, replacing what
    // was measured here.
    while (s.width() > geo.larguraPainel - 300) {
        --pontos;
        if (pontos < PONTOS_C_MINIMO) {
            G().ModoAula = QStringLiteral("CronoT");
            carregaT(registro);
            return;
        }
        s = medida(texto, pontos);
    }
    textoLarg = s.width();
    textoAlt = s.height();
    textoEsq = geo.larguraVisor / 2 - textoLarg / 2;
    tiraLarg = geo.larguraVisor;
    tiraEsq = 0;
    posicionaTexto();
    fimDaPreparacao();
}

Cronometrado::Tecla Cronometrado::digita(int ansi)
{
    if (vazio || PosCrono > texto.size())
        return Tecla::Ignorada;
    const QChar c = cp1252::decodeChar(uchar(ansi & 0xFF));
    const QChar e = texto.at(PosCrono - 1);
    const bool semCaixa = ignoraCaixa();
    const bool certo = semCaixa ? c.toUpper() == e.toUpper() : c == e;

    // Returns before ritmoAtivo is set, so the wrong case on the opening key does not start the
    // line.
    if (!certo && !semCaixa && PosCrono == 1 && digitado.isEmpty() && c.toLower() == e.toLower()) {
        svc().MsgBox(MensagemCapsCrono(e.isUpper()), vbOKOnly);
        return Tecla::Mensagem;
    }

    ritmoAtivo = true;
    if (!certo) {
        TocaSom(QStringLiteral("click2.wav"));
        corLinha = coresCrono::Vermelho;
        linhaLarg = LARGURA_LINHA_ERRO;
        if (repinta)
            repinta();
        PiscaErro = 4;
    } else {
        ++PosCrono;
        // Steps over a no-break space: with A, no-break space, S, typing A takes PosCrono from 1
        // to 3 and S is expected next.
        if (PosCrono <= texto.size() && texto.at(PosCrono - 1) == NBSP)
            ++PosCrono;
    }

    if (sinaliza)
        sinaliza(esperado(), true);
    digitado = texto.left(PosCrono - 1);
    digitadoLarg = digitado.isEmpty() ? 0 : medida(digitado, pontos).width();
    anderEsq = textoEsq + digitadoLarg;
    if (modoT) {
        rolagemAtiva = true;
    } else {
        tiraEsq = 0;
        rolagemAtiva = false;
    }

    if (certo && PosCrono > texto.size()) {
        para();
        return Tecla::Passou;
    }
    return certo ? Tecla::Acerto : Tecla::Erro;
}

Cronometrado::Ritmo Cronometrado::tickRitmo()
{
    if (PiscaErro > 0) {
        --PiscaErro;
        if (PiscaErro == 0) {
            corLinha = coresCrono::Ouro;
            linhaLarg = LARGURA_LINHA;
        }
    }
    corDigitado = textoEsq + digitadoLarg >= linhaEsq ? coresCrono::Ouro : coresCrono::Vermelho;
    // digita sets PiscaErro to 4 and the count drops before the move, so the ticks at 3, 2 and 1
    // run fast and the one reaching 0 is back to normal: a step of 30 gives 120, 120, 120, 30.
    linhaEsq += PiscaErro != 0 ? qint16(4 * PassoCrono) : PassoCrono;
    if (repinta)
        repinta();
    if (textoEsq + textoLarg < linhaEsq) {
        ritmoAtivo = false;
        return Ritmo::Esgotado;
    }
    return Ritmo::Segue;
}

void Cronometrado::tickRolagem()
{
    // Single precision, as the viewport's places are kept.
    const float W = float(geo.larguraVisor);
    const float S = float(tiraLarg);
    float L = float(tiraEsq);
    const float ander = float(anderEsq);
    float P = L + ander;
    if (W - S >= L && P < W / 8)
        return;
    if (P < W / 3 * 2) {
        if (P < W / 8)
            rolagemAtiva = false;
        else
            L -= 15;
    } else {
        L -= 30;
    }
    P = L + ander;
    // Keeps the typing place no further right than seven eighths of the viewport: at 11115 twips
    // wide, a place of 11000 falls to 10970 and is then pulled back to about 9726.
    if (P > W / 8 * 7)
        L = W / 8 * 7 - ander;
    tiraEsq = L;
}
