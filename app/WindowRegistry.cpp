/*
 * Fills the form catalog with one entry per window name, each pairing a factory that builds the
 * window from a parent, the window host and an int with options such as a help topic. registerAll
 * runs its body once per process and adds through addIfAbsent, so an entry already present under a
 * name stays. Specialised entries come first and the loop over BlockCatalog comes last, so a block
 * form that has its own entry here is not replaced by the generic BlockWindow entry.
 */
#include "app/WindowRegistry.h"

#include "blocks/BlockWindow.h"
#include "blocks/FormAccelDecel.h"
#include "blocks/FormAnalogInputs.h"
#include "blocks/FormAnalogOutputs.h"
#include "blocks/FormAuxPI.h"
#include "blocks/FormCalibration.h"
#include "blocks/FormCTCW.h"
#include "blocks/FormCurrentLoop.h"
#include "blocks/FormDateTime.h"
#include "blocks/FormDigitalInputs.h"
#include "blocks/FormFaultLog.h"
#include "blocks/FormFieldCrossover.h"
#include "blocks/FormFieldLoop.h"
#include "blocks/FormFreqDigOutput.h"
#include "blocks/FormFreqInput.h"
#include "blocks/FormGraphicalBlock.h"
#include "blocks/FormInternalLinks.h"
#include "blocks/FormMinMax.h"
#include "blocks/FormMOP.h"
#include "blocks/FormRelayOutputs.h"
#include "blocks/FormSetpoints.h"
#include "blocks/FormSetpointSum.h"
#include "blocks/FormStartStopLogic.h"
#include "blocks/FormSystem.h"
#include "blocks/FormThresholds.h"
#include "blocks/FormTimer.h"
#include "blocks/FormVelocityLoop.h"
#include "blocks/FormWinderSpeedCalculator.h"
#include "blocks/FormZeroSpeedLogic.h"
#include "checkout/FormSCRDiagnostic.h"
#include "checkout/FormVirtualDigitalInput.h"
#include "checkout/FormVirtualSignalInput.h"
#include "checkout/CheckoutCatalog.h"
#include "checkout/FormCheckOutMain.h"
#include "checkout/FormCheckoutAnalogFreqInputs.h"
#include "checkout/FormCheckoutAnalogFreqOutputs.h"
#include "checkout/FormCheckoutArmIScaling.h"
#include "checkout/FormCheckoutDigInRelayOut.h"
#include "checkout/FormCheckoutFaults.h"
#include "checkout/FormCheckoutFieldControl.h"
#include "checkout/FormCheckoutFoldbackOverCurrent.h"
#include "checkout/FormCheckoutVelocityFeedback.h"
#include "checkout/FormIOSimulator.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "tools/FormCommunications.h"
#include "tools/FormDebug.h"
#include "tools/FormFindNetworkDevices.h"
#include "tools/FormNetwork.h"
#include "tools/FormViewParameters.h"
#include "tools/FormWatch.h"
#include "ui/FormCatalog.h"
#include "ui/WindowHost.h"
#include "wizards/FormFirmware.h"
#include "wizards/FormWizardBasic.h"
#include "wizards/FormWizardIO.h"
#include "wizards/FormWizardDriveTuning.h"

namespace WindowRegistry {

void registerAll()
{
    // The flag is set before the first entry is added, so every later call returns at once, even
    // one made while registration is still running.
    static bool done = false;
    if (done)
        return;
    done = true;

    using namespace FormCatalog;
    // One line per window the menus open; a window that is not listed keeps
    // the items that would open it disabled.
    addIfAbsent("FormCommunications", {.create = make<FormCommunications>, .helpTopic = FormCommunications::HelpTopic});
    // Fields left out of a designated initialiser take their default, so this entry has no help
    // topic and the catalog's defaults for the rest.
    addIfAbsent("FormDebug", {.create = make<FormDebug>});
    // These three windows take their help topic as a literal page name rather than a constant of
    // their class.
    addIfAbsent("FormWizardDriveTuning", {.create = make<FormWizardDriveTuning>, .child = false,
                                          .helpTopic = "Loop Tuning Tutorant Introduction.htm"});
    addIfAbsent("FormFirmware", {.create = make<FormFirmware>, .child = false, .helpTopic = "Firmware Tutorant.htm"});
    addIfAbsent("FormWizardIO", {.create = make<FormWizardIO>, .child = false, .helpTopic = "IO Tutorant Introduction.htm"});
    addIfAbsent("FormGraphicalBlock", {.create = make<FormGraphicalBlock>});
    // A lambda replaces make<> because the constructor needs values read from the host, not just
    // the parent.
    addIfAbsent("FormFindNetworkDevices", {.create = [](QWidget *parent, WindowHost &host, int) -> QWidget * {
                                               // The search copies the main line's port and settings.
                                               const SerialSettings line = host.serialSettings();
                                               // The port and settings text are read from the host
                                               // at creation and handed to the constructor; the
                                               // form itself gets no reference to the host.
                                               return new FormFindNetworkDevices(line.CommPort, line.lineSettingsText(), parent);
                                           },
                                           .child = false,
                                           .helpTopic = FormFindNetworkDevices::HelpTopic});
    // keepOnClose is set only for the network window in this list.
    addIfAbsent("FormNetwork", {.create = make<FormNetwork>, .keepOnClose = true, .helpTopic = FormNetwork::HelpTopic});
    // Unlike the search window's factory, this one passes the mode argument on to the form's
    // constructor.
    addIfAbsent("FormViewParameters", {.create = [](QWidget *parent, WindowHost &host, int mode) -> QWidget * {
                                           auto *form = new FormViewParameters(mode, parent);
                                           // The callbacks capture the host by reference, so the
                                           // host must outlive every parameter window.
                                           form->showHelp = [&host](QWidget *w, const QString &topic) { host.showHelp(w, topic); };
                                           // A double-click edits the row's parameter on the current device.
                                           form->editParameter = [&host](int tag) {
                                               // With no current device the double-click does
                                               // nothing; otherwise the device is looked up at the
                                               // moment of the click, not when the window was made.
                                               if (ClassOrvanta *device = host.currentDevice())
                                                   host.EditParamValue(Devices::Orva(), device->Key(), tag);
                                           };
                                           // The comparison file and the print go through the main window's commands.
                                           form->chooseFile = [&host](QWidget *, const QString &directory, const QString &fileName) {
                                               // The first argument from the form is ignored; the
                                               // host chooses from the directory and file name
                                               // given.
                                               return host.chooseComparisonFile(directory, fileName);
                                           };
                                           // The form is the connection's context, so the
                                           // connection ends when the form is destroyed.
                                           QObject::connect(form, &FormViewParameters::printRequested, form,
                                                            [&host] { host.printParameters(); });
                                           return form;
                                       },
                                       .helpTopic = FormViewParameters::HelpTopic});
    addIfAbsent("FormWatch", {.create = make<FormWatch>, .helpTopic = FormWatch::HelpTopic});
    // Virtual inputs: a new window at every click of their menu items.
    addIfAbsent("FormVirtualSignalInput", {.create = make<FormVirtualSignalInput>, .helpTopic = FormVirtualSignalInput::HelpTopic});
    addIfAbsent("FormVirtualDigitalInput", {.create = make<FormVirtualDigitalInput>, .helpTopic = FormVirtualDigitalInput::HelpTopic});
    // The checkout main window takes the catalog defaults for everything but its factory.
    addIfAbsent("FormCheckOutMain", {.create = make<FormCheckOutMain>});
    // The checkout test pages, one line each.
    const auto page = [](const char *name) -> const CheckoutPageDescription & { return *CheckoutCatalog::find(QLatin1String(name)); };
    // Each page is registered under the same name it is looked up by, and CheckoutPage::entry
    // builds the entry from that page's description.
    addIfAbsent("FormCheckoutDigInRelayOut", CheckoutPage::entry<FormCheckoutDigInRelayOut>(page("FormCheckoutDigInRelayOut")));
    addIfAbsent("FormCheckoutAnalogFreqInputs", CheckoutPage::entry<FormCheckoutAnalogFreqInputs>(page("FormCheckoutAnalogFreqInputs")));
    addIfAbsent("FormCheckoutAnalogFreqOutputs", CheckoutPage::entry<FormCheckoutAnalogFreqOutputs>(page("FormCheckoutAnalogFreqOutputs")));
    addIfAbsent("FormCheckoutFaults", CheckoutPage::entry<FormCheckoutFaults>(page("FormCheckoutFaults")));
    addIfAbsent("FormCheckoutFieldControl", CheckoutPage::entry<FormCheckoutFieldControl>(page("FormCheckoutFieldControl")));
    addIfAbsent("FormCheckoutArmIScaling", CheckoutPage::entry<FormCheckoutArmIScaling>(page("FormCheckoutArmIScaling")));
    addIfAbsent("FormCheckoutFoldbackOverCurrent",
                CheckoutPage::entry<FormCheckoutFoldbackOverCurrent>(page("FormCheckoutFoldbackOverCurrent")));
    // The page names passed to addIfAbsent and to page() must stay equal, or the window would be
    // registered under one name with another page's description.
    addIfAbsent("FormCheckoutVelocityFeedback", CheckoutPage::entry<FormCheckoutVelocityFeedback>(page("FormCheckoutVelocityFeedback")));
    // The simulator has a help topic of its own and otherwise the defaults.
    addIfAbsent("FormIOSimulator", {.create = make<FormIOSimulator>, .helpTopic = FormIOSimulator::HelpTopic});
    // SCR diagnostics: one window, shown from the Checkout menu; its close
    // takes the drive out of the diagnostics.
    addIfAbsent("FormSCRDiagnostic", {.create = make<FormSCRDiagnostic>, .closeBeforeOffline = true});
    // The wizards: modal windows of their own, a help topic per page.
    addIfAbsent("FormWizardBasic", {.create = make<FormWizardBasic>,
                                    .child = false,
                                    .helpTopic = FormWizardBasic::helpTopicList().constFirst()});

    // Block windows with a drawing or rules of their own, one line each.
    addIfAbsent("FormDigitalInputs", BlockWindow::entry<FormDigitalInputs>("FormDigitalInputs"));
    // Each block line passes one name both to addIfAbsent and to entry<T>; a block whose formName
    // is not taken by these lines gets the generic entry from the loop below.
    addIfAbsent("FormAnalogInputs", BlockWindow::entry<FormAnalogInputs>("FormAnalogInputs"));
    addIfAbsent("FormRelayOutputs", BlockWindow::entry<FormRelayOutputs>("FormRelayOutputs"));
    addIfAbsent("FormAnalogOutputs", BlockWindow::entry<FormAnalogOutputs>("FormAnalogOutputs"));
    addIfAbsent("FormInternalLinks", BlockWindow::entry<FormInternalLinks>("FormInternalLinks"));
    addIfAbsent("FormFreqInput", BlockWindow::entry<FormFreqInput>("FormFreqInput"));
    addIfAbsent("FormFreqDigOutput", BlockWindow::entry<FormFreqDigOutput>("FormFreqDigOutput"));
    addIfAbsent("FormMinMax", BlockWindow::entry<FormMinMax>("FormMinMax"));
    addIfAbsent("FormCalibration", BlockWindow::entry<FormCalibration>("FormCalibration"));
    addIfAbsent("FormAccelDecel", BlockWindow::entry<FormAccelDecel>("FormAccelDecel"));
    addIfAbsent("FormSetpoints", BlockWindow::entry<FormSetpoints>("FormSetpoints"));
    addIfAbsent("FormSetpointSum", BlockWindow::entry<FormSetpointSum>("FormSetpointSum"));
    addIfAbsent("FormTimer", BlockWindow::entry<FormTimer>("FormTimer"));
    addIfAbsent("FormThresholds", BlockWindow::entry<FormThresholds>("FormThresholds"));
    addIfAbsent("FormDateTime", BlockWindow::entry<FormDateTime>("FormDateTime"));
    addIfAbsent("FormCurrentLoop", BlockWindow::entry<FormCurrentLoop>("FormCurrentLoop"));
    addIfAbsent("FormFieldLoop", BlockWindow::entry<FormFieldLoop>("FormFieldLoop"));
    addIfAbsent("FormFieldCrossover", BlockWindow::entry<FormFieldCrossover>("FormFieldCrossover"));
    addIfAbsent("FormVelocityLoop", BlockWindow::entry<FormVelocityLoop>("FormVelocityLoop"));
    addIfAbsent("FormZeroSpeedLogic", BlockWindow::entry<FormZeroSpeedLogic>("FormZeroSpeedLogic"));
    addIfAbsent("FormWinderSpeedCalculator", BlockWindow::entry<FormWinderSpeedCalculator>("FormWinderSpeedCalculator"));
    addIfAbsent("FormCTCW", BlockWindow::entry<FormCTCW>("FormCTCW"));
    addIfAbsent("FormStartStopLogic", BlockWindow::entry<FormStartStopLogic>("FormStartStopLogic"));
    addIfAbsent("FormMOP", BlockWindow::entry<FormMOP>("FormMOP"));
    addIfAbsent("FormAuxPI", BlockWindow::entry<FormAuxPI>("FormAuxPI"));
    addIfAbsent("FormFaultLog", BlockWindow::entry<FormFaultLog>("FormFaultLog"));
    // A block form that needs its own window class must get its line above the loop, since the
    // loop would otherwise claim the name first.
    addIfAbsent("FormSystem", BlockWindow::entry<FormSystem>("FormSystem"));
    // Every other window of the block catalog is the generic one.
    for (const BlockDescription &desc : BlockCatalog::all())
        addIfAbsent(desc.formName, BlockWindow::entry(desc.formName));
}

} // namespace WindowRegistry
