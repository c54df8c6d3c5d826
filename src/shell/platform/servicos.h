#pragma once
// The Windows services the program calls, as one interface. Windows and routines reach
// them only through svc(); tests install ServicosTeste (servicosteste.h) in their place.
#include "shell/files/falhas.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Message box buttons, icons and answers, with the values the program's code uses.
enum MsgBotoes : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
enum MsgResposta : int { vbOK = 1, vbCancel = 2, vbRetry = 4, vbYes = 6, vbNo = 7 };

// The file operations' fault seam (falhaArquivo, corteEscrita, tipoSistemaArquivos) is
// part of the services: installing them installs it.
class Servicos : public FalhasArquivo {
public:
    virtual ~Servicos() = default;

    // Message box: a carriage return in texto is a line break; titulo "" = application title.
    virtual int MsgBox(const QString &texto, int botoes = vbOKOnly, const QString &titulo = {}) = 0;
    // Input box: the typed text, or "" when cancelled.
    virtual QString InputBox(const QString &prompt, const QString &titulo = {}, const QString &padrao = {}) = 0;
    // Shows a window modally and returns when it closes; the window deletes itself on close.
    virtual int mostrarModal(QDialog *janela) = 0;
    // Folder picker for folders only, modal and owned by dono's window: the chosen folder,
    // or "" when cancelled.
    virtual QString selecionaPasta(const QString &prompt, const QString &pastaInicial, QWidget *dono) = 0;
    // Opens a document or URL with its default program.
    virtual bool abrirDocumento(const QString &caminhoOuUrl) = 0;
    // Starts a program hidden with arguments; returns at once, false when it could not
    // be started.
    virtual bool executarOculto(const QString &programa, const QStringList &args) = 0;
    // Plays a wave file without waiting; a new sound replaces the one playing.
    virtual void tocarWav(const QString &arquivo) = 0;
    // Ends the program at once with the exit code.
    virtual void encerrarPrograma(int codigo) = 0;

    // Clock: seconds since midnight with fraction, the date and time, a monotonic clock.
    virtual double segundosDesdeMeiaNoite() = 0;
    virtual QDateTime agora() = 0;
    virtual qint64 monotonicoMs() = 0;

    // Values Windows keeps in its registry and shell.
    virtual int dpiTela() = 0;                       // logical DPI of the screen; -1 unknown
    virtual QString pastaDocumentosSistema() = 0;    // user's Documents folder, no trailing separator; "" unknown
    virtual QString pastaCacheSistema() = 0;
    virtual QString variavelAmbiente(const QString &nome) = 0;
    virtual QString pastaPrograma() = 0;             // folder of the executable, no trailing separator
    virtual QRect geometriaTela() = 0;
};

Servicos &svc();
// Installs another implementation (tests); returns the one it replaces.
std::unique_ptr<Servicos> instalaServicos(std::unique_ptr<Servicos> novo);
