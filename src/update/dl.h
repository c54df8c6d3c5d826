#pragma once
// Download control: fetches one URL into a file while the caller waits, reports the
// percent to any object with a "Value" property, and gives up after a number of
// seconds without progress (on the monotonic clock of the platform services).
#include <QHash>
#include <QWidget>
#include <map>
#include <memory>

class QSaveFile;
class Transferencia;

// The largest transfer the control takes: no installer comes near it, and a server that
// sends without end fills no disk.
inline constexpr qint64 TAMANHO_MAXIMO_DOWNLOAD = qint64(1) << 30; // 1 GiB

// What counts as progress for the inactivity time-out: this many bytes since the last
// progress (the headers' end counts once), so a server that trickles a byte now and then
// is given up like a silent one.
inline constexpr qint64 PROGRESSO_MINIMO_DOWNLOAD = 1024;

class DL : public QWidget {
    Q_OBJECT
public:
    explicit DL(QWidget *pai = nullptr);
    ~DL() override;

    enum Resultado : qint16 { Rodando = 0, Concluido = 1, Cancelado = 2, Falhou = 3 };

    // 1 done, 2 cancelled, 3 failed, incomplete, timed out or larger than TamanhoMaximo.
    // The destination is replaced only by a complete file.
    qint16 Download(const QString &sWWWFile, const QString &sDestination, QObject *objprogress, const QString &sID,
                    qint32 TimeOut);
    // The text of the URL, each line followed by CR LF; "" on a time-out.
    QString GetConteudo(const QString &sWWWFile, const QString &sID, qint32 TimeOut);
    void CancelDownload(const QString &sID);

    // 100 / (total / read) to the nearest integer (halves to even); the former value
    // when either count is 0.
    static qint32 PercentualDe(qint64 lidos, qint64 total, qint32 anterior);

    QHash<QString, QString> Destinos;
    qint16 StatusDownload = 0;
    qint32 Percentual = 0;
    qint64 UltimaAtividade = 0; // monotonic milliseconds
    qint32 TempoLimite = 0;
    bool Abortado = false;
    // A transfer that announces more, or passes it, fails at once (tests lower it).
    qint64 TamanhoMaximo = TAMANHO_MAXIMO_DOWNLOAD;

signals:
    void Progress(qint64 DownLoadedBytes, qint64 TotalBytes, const QString &sID);
    void Completed(qint64 Bytes, const QString &sID);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    struct Leitura;
    Leitura *leituraAtiva(const QString &id);
    void inicia(const QString &url, const QString &id, bool exigeCompleto);
    // Starts the read and waits for its end: its status, or Rodando after the time-out.
    qint16 leAteOFim(const QString &url, const QString &id, const QString &destino, qint32 TimeOut,
                     QObject *progresso, bool exigeCompleto);
    void aoProgresso(const QString &id, qint64 lidos, qint64 total);
    // false: the read is over (ended, cancelled, given up or past the maximum).
    bool aoDados(const QString &id, const QByteArray &dados);
    void aoFim(const QString &id, bool ok, qint64 lidos);
    bool esgotado() const;
    void aguardaEventos();
    static QString LeArquivoTexto(const QString &caminho);

    std::map<QString, std::unique_ptr<Leitura>> m_leituras;
};
