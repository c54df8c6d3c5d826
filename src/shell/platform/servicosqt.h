#pragma once
#include "servicos.h"

#include <memory>

class TocadorWav;

// The real platform, on Qt.
class ServicosQt : public Servicos {
public:
    ServicosQt();
    ~ServicosQt() override;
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
    int dpiTela() override;
    QString pastaDocumentosSistema() override;
    QString pastaCacheSistema() override;
    QString variavelAmbiente(const QString &nome) override;
    QString pastaPrograma() override;
    QRect geometriaTela() override;

private:
    std::unique_ptr<TocadorWav> m_tocador;
};

// Loads the toolkit's own Brazilian Portuguese texts; false when they are not installed.
bool TraduzToolkit();

// Turns the program's message text into what a Qt label shows (CR = line break).
QString textoDeMensagem(const QString &texto);
