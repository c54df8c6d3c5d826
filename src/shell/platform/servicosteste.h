#pragma once
// Test double of the platform: records every box, window, sound and program start,
// answers from scripts, keeps a settable clock, and injects file failures.
#include "servicos.h"

#include <QElapsedTimer>
#include <QList>
#include <QQueue>
#include <functional>

class ServicosTeste : public Servicos {
public:
    struct Mensagem { QString texto; int botoes; QString titulo; };
    struct Execucao { QString programa; QStringList args; };
    struct Falha { OpArquivo op; QString prefixo; int erro; };

    // Recorded calls.
    QList<Mensagem> mensagens;
    QList<QString> prompts;          // input box prompts
    QStringList janelasAbertas;      // class names of windows shown modally, in order
    QStringList documentosAbertos;
    QList<Execucao> execucoes;
    QStringList sons;                // wave files played
    QStringList promptsPasta;        // folder picker prompts
    QList<QWidget *> donosPasta;     // and the windows that own them
    int codigoSaida = -1;            // set by encerrarPrograma
    bool execucaoFalha = false;      // executarOculto records the call and reports a failed start

    // Scripted answers; an empty script answers "decline" (OK for OK only, else Cancel/No).
    QQueue<int> respostasMsg;
    QQueue<QString> respostasInput;
    QQueue<QString> respostasPasta;
    // Acts on a window while it is open; it is closed afterwards if still open.
    // The handlers are taken in the order windows open; none left: the window is just closed.
    QQueue<std::function<void(QDialog *)>> acoesJanela;
    std::function<void(const QString &)> aoTocar;

    // Settable clock and platform values.
    QDateTime dataHora = QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7, 250));
    qint64 monoMs = 0;
    int dpi = 96;
    QString documentos;
    QString cache;
    QString programa;
    QString tipoFs = QStringLiteral("ext4");
    QHash<QString, QString> ambiente;
    QRect tela = QRect(0, 0, 1024, 768);
    QList<Falha> falhas;
    struct Corte { QString prefixo; int passo = 0; int vistos = 0; } corte;

    void avancaMs(qint64 ms) { dataHora = dataHora.addMSecs(ms); monoMs += ms; }
    // From now on the monotonic clock also runs `fator` ms for each real one (0: it moves
    // only by avancaMs), so it moves inside a call that never returns to the event loop.
    void aceleraMonotonico(int fator);
    void injetaFalha(OpArquivo op, const QString &prefixo, int erro) { falhas.append({op, prefixo, erro}); }
    // The passo-th step that changes a file whose path begins with prefixo (counted from 1)
    // stores half of its bytes, and then the process dies (run it in a child process).
    void cortaEscrita(const QString &prefixo, int passo) { corte = {prefixo, passo, 0}; }
    // Steps counted so far under the prefix given to cortaEscrita.
    int passosDeEscrita() const { return corte.vistos; }
    QString ultimaMensagem() const { return mensagens.isEmpty() ? QString() : mensagens.last().texto; }

    int MsgBox(const QString &texto, int botoes, const QString &titulo) override;
    QString InputBox(const QString &prompt, const QString &titulo, const QString &padrao) override;
    int mostrarModal(QDialog *janela) override;
    QString selecionaPasta(const QString &prompt, const QString &pastaInicial, QWidget *dono) override;
    bool abrirDocumento(const QString &caminhoOuUrl) override;
    bool executarOculto(const QString &programa, const QStringList &args) override;
    void tocarWav(const QString &arquivo) override;
    void encerrarPrograma(int codigo) override;
    double segundosDesdeMeiaNoite() override;
    QDateTime agora() override;
    qint64 monotonicoMs() override;
    int falhaArquivo(OpArquivo op, const QString &caminho) override;
    qint64 corteEscrita(const QString &caminho, qint64 n) override;
    QString tipoSistemaArquivos(const QString &caminho) override;
    int dpiTela() override;
    QString pastaDocumentosSistema() override;
    QString pastaCacheSistema() override;
    QString variavelAmbiente(const QString &nome) override;
    QString pastaPrograma() override;
    QRect geometriaTela() override;

private:
    int m_fator = 0;
    QElapsedTimer m_real;
};

// Installs a fresh ServicosTeste (and resets the program-wide state); returns it.
ServicosTeste &instalaServicosTeste();
