#pragma once
// Download window: fetches the installer of the newer version into the Documents
// folder, starts it hidden when its signature verifies, and ends the program.
#include <QDialog>

class QLabel;
class ProgressBarXP;
class DL;

class FrmUp : public QDialog {
    Q_OBJECT
public:
    explicit FrmUp(QWidget *pai = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    ProgressBarXP *ProgressBarXP1 = nullptr;
    DL *DL1 = nullptr;

    // The download and hand-over; only the first activation does anything.
    void Form_Activate();

    // Escape and the window system's close do nothing while the window works: it has no
    // close button, and hiding it would not stop what follows the download.
    void reject() override;

protected:
    void showEvent(QShowEvent *) override;
    bool event(QEvent *e) override;

    // The moments of the installer copy's making where another instance's start-up may
    // run its clean-up: the folder just made (not yet locked), and the copy in it.
    enum class EtapaCopia { PastaFeita, CopiaFeita };
    virtual void etapaDaCopia(EtapaCopia etapa, const QString &pasta) { Q_UNUSED(etapa); Q_UNUSED(pasta); }

private:
    bool m_ativado = false;
    bool m_trabalhando = false;
    void fecha();
};

// Removes the private copies of the installer that earlier downloads left in the cache
// and temporary folders (a program ended during the download window keeps its copy):
// those of this user that no running download window holds, and those an installer was
// started from, or left in the making, once they are a day old. Never follows a link. Run at every start.
void LimpaCopiasDoInstalador();
