#include "dl.h"

#include "rede.h"
#include "shell/files/arquivos.h"
#include "shell/cp1252.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/texto.h"
#include "shell/twips.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

struct DL::Leitura {
    std::unique_ptr<Transferencia> transferencia;
    std::unique_ptr<QSaveFile> arquivo;
    bool exigeCompleto = true;
    bool falhou = false;
    bool terminou = false; // its end was reported; later reports are ignored
    qint64 recebidos = 0;
    qint64 lidosNoProgresso = -1; // bytes read at the last progress; -1 before the headers' end
};

DL::DL(QWidget *pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("DL1"));
    setFixedSize(Tw(495), Tw(495));
    hide();
}

DL::~DL() = default;

void DL::resizeEvent(QResizeEvent *)
{
    if (width() != Tw(495) || height() != Tw(495))
        resize(Tw(495), Tw(495));
}

qint32 DL::PercentualDe(qint64 lidos, qint64 total, qint32 anterior)
{
    if (lidos <= 0 || total <= 0)
        return anterior;
    return ArredondaPar(100.0 / (double(total) / double(lidos)));
}

void DL::inicia(const QString &url, const QString &id, bool exigeCompleto)
{
    auto l = std::make_unique<Leitura>();
    l->exigeCompleto = exigeCompleto;
    // The data go to a temporary file beside the destination, renamed over it only
    // when the transfer is complete.
    const QString destino = Destinos.value(id);
    l->arquivo = std::make_unique<QSaveFile>(destino);
    if (destino.isEmpty() || svc().falhaArquivo(OpArquivo::Gravar, destino) != ErroNenhum ||
        !l->arquivo->open(QIODevice::WriteOnly))
        l->falhou = true;
    Leitura *bruto = l.get();
    m_leituras[id] = std::move(l);
    if (Rede *r = rede()) {
        EventosDownload ev;
        ev.progresso = [this, id](qint64 lidos, qint64 total) { aoProgresso(id, lidos, total); };
        ev.dados = [this, id](const QByteArray &d) { return aoDados(id, d); };
        ev.fim = [this, id](bool ok, qint64 lidos) { aoFim(id, ok, lidos); };
        // The inactivity rule holds inside a network call too, however long it runs.
        ev.desistiu = [this, id] { return !leituraAtiva(id) || esgotado(); };
        bruto->transferencia = r->baixa(url, std::move(ev));
    }
}

void DL::aoProgresso(const QString &id, qint64 lidos, qint64 total)
{
    Leitura *l = leituraAtiva(id);
    if (!l)
        return;
    // A size no installer reaches fails before its data are taken.
    if (total > TamanhoMaximo) {
        aoFim(id, false, lidos);
        return;
    }
    emit Progress(lidos, total, id);
    Percentual = PercentualDe(lidos, total, Percentual);
    if (l->lidosNoProgresso < 0 || lidos - l->lidosNoProgresso >= PROGRESSO_MINIMO_DOWNLOAD) {
        l->lidosNoProgresso = lidos;
        UltimaAtividade = svc().monotonicoMs();
    }
}

DL::Leitura *DL::leituraAtiva(const QString &id)
{
    // After a time-out the control ignores every report; a cancelled read has none, and
    // an ended one has given its last.
    if (Abortado)
        return nullptr;
    const auto it = m_leituras.find(id);
    return it == m_leituras.end() || it->second->terminou ? nullptr : it->second.get();
}

bool DL::aoDados(const QString &id, const QByteArray &dados)
{
    // Data refused end the transfer inside the network call that delivers them: the
    // waiting loop sees its clock only between such calls.
    Leitura *l = leituraAtiva(id);
    if (!l)
        return false;
    l->recebidos += dados.size();
    if (l->recebidos > TamanhoMaximo) {
        aoFim(id, false, l->recebidos);
        return false;
    }
    if (!l->falhou && l->arquivo->write(dados) != dados.size())
        l->falhou = true;
    return true;
}

void DL::aoFim(const QString &id, bool ok, qint64 lidos)
{
    Leitura *leitura = leituraAtiva(id);
    if (!leitura)
        return;
    Leitura &l = *leitura;
    l.terminou = true;
    bool gravado = ok && !l.falhou && (!l.exigeCompleto || Percentual >= 100);
    if (gravado)
        gravado = l.arquivo->commit();
    else
        l.arquivo->cancelWriting();
    Destinos.remove(id);
    emit Completed(lidos, id);
    // A transfer whose size was never reported ends as incomplete.
    StatusDownload = gravado && Percentual >= 100 ? Concluido : Falhou;
}

bool DL::esgotado() const { return svc().monotonicoMs() > UltimaAtividade + qint64(TempoLimite) * 1000; }

void DL::aguardaEventos()
{
    // Waits for the next event instead of spinning; the caller's timer wakes it to
    // look at the clock.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

qint16 DL::leAteOFim(const QString &url, const QString &id, const QString &destino, qint32 TimeOut,
                     QObject *progresso, bool exigeCompleto)
{
    TempoLimite = TimeOut;
    StatusDownload = Rodando;
    if (!Destinos.contains(id))
        Destinos.insert(id, destino);
    if (!Abortado)
        inicia(url, id, exigeCompleto);
    UltimaAtividade = svc().monotonicoMs();
    QTimer despertador;
    despertador.start(50);
    for (;;) {
        if (StatusDownload != Rodando)
            break;
        if (progresso)
            progresso->setProperty("Value", Percentual);
        if (esgotado()) {
            Abortado = true;
            break;
        }
        aguardaEventos();
    }
    // Ends what is left of the transfer; after a time-out nothing of it reaches the file.
    m_leituras.erase(id);
    return StatusDownload;
}

qint16 DL::Download(const QString &sWWWFile, const QString &sDestination, QObject *objprogress, const QString &sID,
                    qint32 TimeOut)
{
    const qint16 r = leAteOFim(sWWWFile, sID, sDestination, TimeOut, objprogress, true);
    return r == Rodando ? Falhou : r;
}

QString DL::GetConteudo(const QString &sWWWFile, const QString &sID, qint32 TimeOut)
{
    const QString arquivo = PastaTemp() + QStringLiteral("temp01.dat");
    if (leAteOFim(sWWWFile, sID, arquivo, TimeOut, nullptr, false) == Rodando)
        return QString();
    const QString texto = LeArquivoTexto(arquivo);
    excluirArquivo(arquivo);
    return texto;
}

void DL::CancelDownload(const QString &sID)
{
    const auto it = m_leituras.find(sID);
    if (it != m_leituras.end()) {
        // Ended on the next turn of the event loop: the cancel may come from inside one
        // of the transfer's own reports.
        std::shared_ptr<Leitura> l(std::move(it->second));
        m_leituras.erase(it);
        l->arquivo->cancelWriting();
        QTimer::singleShot(0, this, [l] { l->transferencia.reset(); });
    }
    // The cancelled read is gone, so a later one under the same name takes its own destination.
    Destinos.remove(sID);
    StatusDownload = Cancelado;
}

QString DL::LeArquivoTexto(const QString &caminho)
{
    QByteArray bytes;
    if (!existeArquivo(caminho) || lerArquivo(caminho, bytes) != ErroNenhum)
        return QString();
    QString texto;
    // Lines end at CR LF, a bare CR or a bare LF.
    qsizetype ini = 0;
    while (ini < bytes.size()) {
        qsizetype fim = ini;
        while (fim < bytes.size() && bytes.at(fim) != '\r' && bytes.at(fim) != '\n')
            ++fim;
        texto += cp1252::decode(bytes.mid(ini, fim - ini)) + QStringLiteral("\r\n");
        if (fim < bytes.size() && bytes.at(fim) == '\r' && fim + 1 < bytes.size() && bytes.at(fim + 1) == '\n')
            ++fim;
        ini = fim + 1;
    }
    excluirArquivo(caminho);
    return texto;
}
