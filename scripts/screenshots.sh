#!/usr/bin/env bash
# Screenshots of the program's windows: runs build/bin/dravix on a virtual X
# display (1280x800) with openbox as window manager, private settings, log and
# parameter file, opens each window of the table below through the keyboard
# and saves one PNG per window (FormDigitalInputs-3.png); then the dialogs
# and message boxes (Dialog<Name>.png, see the end).
#   scripts/screenshots.sh [OUTDIR [FORM...]]   (default build/screenshots, every form)
# A FORM names the pictures whose name is FORM or starts with "FORM-";
# any FORM starting with "Dialog" takes the dialogs.
#
# The run is unattended: the program's questions are answered by its
# scripted-answers switch (every question "No", so nothing is saved; each one
# is written to messages.txt), the whole run is bounded (SCREENSHOTS_LIMIT
# seconds, default 900) and a failure names the window it happened on.
set -euo pipefail

limit="${SCREENSHOTS_LIMIT:-900}"
if [ -z "${DRAVIX_SCREENSHOTS_BOUNDED:-}" ]; then
  export DRAVIX_SCREENSHOTS_BOUNDED=1
  exec timeout --kill-after=60 "$limit" "${BASH_SOURCE[0]}" "$@"
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/screenshots}"
shift || true
only=("$@")
program="$here/build/bin/dravix"
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
for tool in Xvfb openbox xdotool xprop import sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"

# One row per picture: PICTURE MODE STEPS...
#   PICTURE  the file name without .png; the FORM arguments select on the part
#            before the first "-"
#   MODE     the program's switches for this window (/CHECKOUT, /DEBUG,
#            several joined by "+") or "-"; rows of one mode run in one
#            program, the program restarts when the mode changes (keep rows
#            of a mode together). A mode with /ONLINE runs against
#            orvanta-sim and reads the drive (keep those rows last)
#   STEPS    xdotool key names, pressed in order, and:
#            menu:L:P,P,...  Alt+L, then down to item P (0 the first) of each
#                            menu level, Right between levels, then Return
#            wait:S          S seconds for the window to settle
#            shot:NAME       a picture NAME.png now; a row with no shot: step
#                            takes its PICTURE after the last step
#            sim:pause       (online rows) the simulated drive stops answering
#            sim:resume      and answers again
# After each row every child window closes (Window > Close All).
windows=(
  "FormAccelDecel - menu:b:0"
  "FormAuxPI - menu:b:1,0"
  "FormCTCW - menu:b:1,1"
  "FormWinderSpeedCalculator - menu:b:1,2"
  "FormCalibration - menu:b:2"
  "FormCurrentLoop - menu:b:3"
  "FormDiagnostics - menu:b:4"
  "FormFaultLog - menu:b:5"
  "FormFaultLogic - menu:b:6"
  "FormFieldCrossover - menu:b:7"
  "FormFieldLoop - menu:b:8"
  "FormAnalogInputs-1 - menu:b:9,0,1"
  "FormAnalogInputs-2 - menu:b:9,0,2"
  "FormAnalogInputs-3 - menu:b:9,0,3"
  "FormAnalogInputs-4 - menu:b:9,0,4"
  "FormAnalogInputs-5 - menu:b:9,0,5"
  "FormDigitalInputs-1 - menu:b:9,1,1"
  "FormDigitalInputs-2 - menu:b:9,1,2"
  "FormDigitalInputs-3 - menu:b:9,1,3"
  "FormDigitalInputs-4 - menu:b:9,1,4"
  "FormDigitalInputs-5 - menu:b:9,1,5"
  "FormDigitalInputs-6 - menu:b:9,1,6"
  "FormDigitalInputs-7 - menu:b:9,1,7"
  "FormFreqInput - menu:b:9,2"
  "FormAux - menu:b:10,0"
  "FormDateTime - menu:b:10,1"
  "FormGeneralParams - menu:b:10,2"
  "FormInternalLinks - menu:b:10,3"
  "FormMinMax - menu:b:10,4"
  "FormMOP - menu:b:10,5"
  "FormSystem - menu:b:10,6"
  "FormTimer - menu:b:10,7"
  "FormThresholds-A - menu:b:10,8,1"
  "FormThresholds-B - menu:b:10,8,2"
  "FormAnalogOutputs-1 - menu:b:11,0,1"
  "FormAnalogOutputs-2 - menu:b:11,0,2"
  "FormFreqDigOutput - menu:b:11,1"
  "FormRelayOutputs-1 - menu:b:11,2,1"
  "FormRelayOutputs-2 - menu:b:11,2,2"
  "FormRelayOutputs-3 - menu:b:11,2,3"
  "FormSetpoints - menu:b:12"
  "FormSetpointSum - menu:b:13"
  "FormStartStopLogic - menu:b:14"
  "FormVelocityLoop - menu:b:15"
  "FormZeroSpeedLogic - menu:b:16"
  # The virtual inputs (Tools > Virtual Inputs, reached from Blocks as Alt+T
  # is shared with Tutorants), one of each, and the configure dialog of the
  # digital one (Tab from its toggle to "Configure...").
  # The I/O simulator (Tools > I/O Simulator; "u" also marks the disabled
  # Upgrade Firmware, so it only selects).
  "FormIOSimulator - alt+b Right u Return"
  "FormVirtualSignalInput-1 - alt+b Right v s shot:FormVirtualSignalInput-1 alt+b Right v d shot:FormVirtualDigitalInput-1 Tab space shot:FormVirtualInputConfigure Escape"
  # The basic set-up wizard, every page (FormWizardBasic-page0 to -page10):
  # first a valid model (Tools > Select Drive Model, down to ZKR075-000, a
  # 140 A regenerative drive), then Tutorants > "&Basic Setup..." (from
  # Blocks, three menus right) and Next page by page; the motor data are typed
  # in (Tab from Next, where a page starts, to the first entry).
  "FormWizardBasic-page0 - alt+b Right s wait:1 Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return wait:1 alt+b Right Right Right Return wait:1 shot:FormWizardBasic-page0 alt+n shot:FormWizardBasic-page1 alt+n shot:FormWizardBasic-page2 alt+n Tab 1 0 0 Tab 2 4 0 Tab 1 7 5 0 Tab 5 shot:FormWizardBasic-page3 alt+n shot:FormWizardBasic-page4 alt+n shot:FormWizardBasic-page5 alt+n shot:FormWizardBasic-page6 alt+n shot:FormWizardBasic-page7 alt+n shot:FormWizardBasic-page8 alt+n shot:FormWizardBasic-page9 alt+n shot:FormWizardBasic-page10 Escape"
  # The firmware upgrade (Tools > Upgrade Firmware, the menu's last item),
  # steps 1 to 3; Next on step 3 finds no image files here, says so and
  # closes the window (steps 4 to 6 need a drive in programming mode).
  "FormFirmware-step1 - alt+b Right Up Return wait:1 shot:FormFirmware-step1 alt+n shot:FormFirmware-step2 alt+n shot:FormFirmware-step3 alt+n wait:2"
  # The I/O wizard (Tutorants > "&Inputs/Outputs...", from Blocks three menus
  # right, one down), offline: the analog input path (Inputs, Analog, Input 1,
  # Voltage, Unipolar; counts and bias and gain typed in, Tab from Next, where
  # a page starts, to its first entry), the calibration page of a bipolar
  # current input with a count of -2000 (-19.54 mA), the frequency input's
  # mode and calibration pages, and the output path (Relay, Output 1, on and
  # off values).
  "FormWizardIO-page0 - alt+b Right Right Right Down Return wait:1 shot:FormWizardIO-page0 alt+n alt+i shot:FormWizardIO-page1 alt+n alt+a alt+1 shot:FormWizardIO-page2 alt+n shot:FormWizardIO-page3 alt+n alt+v alt+u shot:FormWizardIO-page4 alt+n Tab 0 Tab 4 0 9 5 shot:FormWizardIO-page5 alt+n Tab 0 Tab 1 0 0 shot:FormWizardIO-page6 alt+n shot:FormWizardIO-page11 Escape"
  "FormWizardIO-page5-current - alt+b Right Right Right Down Return wait:1 alt+n alt+i alt+n alt+a alt+1 alt+n alt+n alt+c alt+i alt+n Tab minus 2 0 0 0 Tab 2 0 0 0 shot:FormWizardIO-page5-current Escape"
  "FormWizardIO-page7 - alt+b Right Right Right Down Return wait:1 alt+n alt+i alt+n alt+r alt+n alt+n shot:FormWizardIO-page7 alt+f alt+n shot:FormWizardIO-page5-frequency Escape"
  "FormWizardIO-page8 - alt+b Right Right Right Down Return wait:1 alt+n alt+o alt+n alt+r alt+1 shot:FormWizardIO-page8 alt+n shot:FormWizardIO-page9 alt+n Tab 1 Tab 0 shot:FormWizardIO-page10 alt+n shot:FormWizardIO-page11-output Escape"
  # The fault log in checkout mode, where it also offers Clear Fault Log.
  "FormFaultLog-checkout /CHECKOUT menu:b:5"
  # SCR diagnostics (Checkout > SCR Diagnostic), after its opening sequence
  # with its two-second field phasing wait.
  "FormSCRDiagnostic /CHECKOUT alt+c s wait:3"
  # Debug > "&Graphical Block Diagram": the Debug menu only the debug switch
  # shows (Blocks, then four menus right).
  "FormGraphicalBlock /DEBUG alt+b Right Right Right Right Down Down Return"
  # The loop-tuning wizard (Tutorants > Loop Tuning, offline only with the
  # debug switch), page by page, with the current loop's example waveforms
  # from page 3; Finish puts the drive back and closes it.
  "FormWizardDriveTuning-page0 /DEBUG alt+b Right Right Right l wait:1 shot:FormWizardDriveTuning-page0 alt+n shot:FormWizardDriveTuning-page1 alt+n shot:FormWizardDriveTuning-page2 alt+n wait:1 shot:FormWizardDriveTuning-page3 alt+e wait:1 shot:FormExampleWaveforms-1 Escape alt+n shot:FormWizardDriveTuning-page4 alt+r 1 0 alt+n shot:FormWizardDriveTuning-page5 alt+n shot:FormWizardDriveTuning-page6 alt+f wait:2"
)
# The checkout launcher (Checkout > Checkout) and its test pages, online
# against orvanta-sim: the launcher is brought forward through the Window
# menu (no control has the focus then); Tab walks to its online switch, over
# Close, Exit and each column's tick box and step button; Space starts the
# step (the armature current step's notice is answered by the script).
checkout_row() {
  local keys="alt+c c wait:1 alt+w 1"
  for ((k = 0; k < $2; k++)); do keys+=" Tab"; done
  [ "$2" -gt 0 ] && keys+=" space wait:1"
  windows+=("$1 /CHECKOUT+/ONLINE $keys")
}
checkout_row FormCheckOutMain 0
checkout_row FormCheckoutDigInRelayOut 5
checkout_row FormCheckoutAnalogFreqInputs 7
checkout_row FormCheckoutAnalogFreqOutputs 9
checkout_row FormCheckoutFaults 11
checkout_row FormCheckoutFieldControl 13
checkout_row FormCheckoutArmIScaling 17
checkout_row FormCheckoutFoldbackOverCurrent 23
checkout_row FormCheckoutVelocityFeedback 25
# SCR diagnostics online: after the opening sequence, the window brought
# forward through the Window menu (its second entry) and forward SCR 1
# selected (the first box has the focus); Close All then ends the
# diagnostics on the drive.
windows+=("FormSCRDiagnostic-online /CHECKOUT+/ONLINE alt+c s wait:4 alt+w 2 space")
# The loop-tuning wizard online: the field loop's examples from page 3, a
# recorded step of the field loop (it applies with the drive stopped) shown
# in the data-log chart, and the chart again over three samples (Auto Range
# cleared, From 0.5 To 0.506), then the velocity loop's examples; Finish puts
# the drive back.
windows+=("FormDataLogger /ONLINE alt+b Right Right Right l wait:2 alt+n alt+n alt+f alt+n wait:3 alt+e wait:1 shot:FormExampleWaveforms-2 Escape alt+n alt+r 2 0 alt+n alt+a wait:15 shot:FormDataLogger Tab space Tab 0 period 5 Tab 0 period 5 0 6 Tab wait:2 shot:FormDataLogger-3samples Escape wait:2 alt+b wait:1 alt+b wait:3 alt+b wait:2 alt+v wait:2 alt+n wait:4 alt+e wait:1 shot:FormExampleWaveforms-3 Escape wait:1 alt+n wait:1 alt+r 2 0 alt+n wait:1 alt+n wait:1 alt+f wait:8")
# The I/O wizard's calibration page online (Analog Input 1, voltage,
# unipolar) while the drive has stopped answering: "No reading", no Auto.
windows+=("FormWizardIO-page5-noreading /ONLINE alt+b Right Right Right Down Return wait:1 alt+n alt+i alt+n alt+a alt+1 alt+n alt+n alt+v alt+u alt+n wait:2 sim:pause wait:4 shot:FormWizardIO-page5-noreading sim:resume wait:3 Escape wait:2")

work="$(mktemp -d)"
current="(start-up)"
program_pid=""
pids=()

fail() {
  echo "screenshots: $* (window: $current)" >&2
  if [ -s "$work/dravix.log" ]; then echo "--- program output" >&2; tail -20 "$work/dravix.log" >&2; fi
  if [ -s "$work/messages.txt" ]; then echo "--- program messages" >&2; tail -10 "$work/messages.txt" >&2; fi
  exit 1
}

# Ends the running program the normal way (its questions are answered) and
# waits for it; one that does not end in time is killed and reported.
stop_program() {
  [ -n "$program_pid" ] || return 0
  local pid="$program_pid"
  program_pid=""
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "screenshots: the program did not end within 30 s of SIGTERM (window: $current)" >&2
  return 1
}

cleanup() {
  local status=$?
  stop_program || status=1
  # (A drive paused by sim:pause must go on to hear the signal.)
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; kill -CONT "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'trap - TERM; echo "screenshots: stopped after ${limit} s (window: $current)" >&2; exit 124' TERM
trap 'echo "screenshots: interrupted (window: $current)" >&2; exit 130' INT

# Private settings: no start-up tips, nothing of the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/DravixV2" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\n' > "$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
# The program folder as links to the built one, so that the program's log
# (Log.txt, written beside the program) stays here.
mkdir -p "$work/bin"
for f in "$here/build/bin/"*; do
  [ "$(basename "$f")" = Log.txt ] || ln -s "$f" "$work/bin/"
done
export DRAVIX_BIN_DIR="$work/bin"
# Scripted answers: every question "No"; no dialog is shown.
export DRAVIX_TEST_MESSAGES="$work/messages.txt"
DRAVIX_TEST_ANSWERS="$(printf '7,%.0s' $(seq 200))"
export DRAVIX_TEST_ANSWERS
# A parameter file: the factory table's "Settings" records and the device's
# properties, with the firmware's parameter count at the whole table.
cp "$here/build/bin/Presets.fil" "$work/Screens.Orva"
count="$(sqlite3 "$work/Screens.Orva" 'SELECT COUNT(*) FROM Settings;')"
sqlite3 "$work/Screens.Orva" "CREATE TABLE Properties (Name TEXT, DeviceType TEXT, Enabled TEXT, Notes TEXT,
  ParamCountHardware TEXT, NetworkAddress TEXT);
  INSERT INTO Properties VALUES ('Orvanta1', 'Orvanta', 'True', '', '$count', '1');"

# Xvfb picks a free display itself and writes its number once it accepts
# connections.
current="(display)"
# (-noreset: the server does not restart between clients.)
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
xdotool getmouselocation >/dev/null 2>&1 || fail "the display $DISPLAY does not answer"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names its check window on the root.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# Starts the program on the parameter file with the given switches and
# waits until its main window is up (its title shows), placed at full size.
# run_program ARGS...: starts the program in the background; with
# real_dialogs=1 its questions show as real dialogs (the dialog pictures).
real_dialogs=0
run_program() {
  if [ "$real_dialogs" -eq 1 ]; then
    env -u DRAVIX_TEST_MESSAGES -u DRAVIX_TEST_ANSWERS "$program" "$@" >"$work/dravix.log" 2>&1 &
  else
    "$program" "$@" >"$work/dravix.log" 2>&1 &
  fi
  program_pid=$!
}
mode=""
sim_pid=""
# The simulated drive of the online rows, started once; the settings name
# its pseudo-terminal.
start_sim() {
  [ -n "$sim_pid" ] && return 0
  "$here/build/bin/orvanta-sim" >"$work/sim.out" 2>"$work/sim.log" &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  [ -s "$work/sim.out" ] || fail "the simulated drive did not start"
  printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\nCommPort=%s\n' "$(head -1 "$work/sim.out")" \
    >"$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
}
start_program() {
  mode="$1"
  local switches=()
  [ "$mode" = "-" ] || IFS=+ read -r -a switches <<<"$mode"
  if [[ "$mode" == */ONLINE* ]]; then
    start_sim
    # Going online asks whether to read the drive: Yes.
    DRAVIX_TEST_ANSWERS="6,$DRAVIX_TEST_ANSWERS" run_program "$work/Screens.Orva" "${switches[@]}"
  else
    run_program "$work/Screens.Orva" "${switches[@]}"
  fi
  local main=""
  for _ in $(seq 900); do
    main="$(xdotool search --onlyvisible --name '^DravixV2 - ' 2>/dev/null | head -1 || true)"
    [ -n "$main" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while starting"
    sleep 0.1
  done
  [ -n "$main" ] || fail "the program did not come up within 90 s"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool windowmove "$main" 0 0 2>/dev/null || true
  xdotool windowsize "$main" 1270 770 2>/dev/null || true
  sleep 1
}

# Keys that open menu:L:P,P,... (see the table).
menu_keys() {
  local item="${1#menu:}"
  local letter="${item%%:*}"
  local positions
  IFS=, read -r -a positions <<<"${item#*:}"
  keys=("alt+$letter")
  for ((i = 0; i < ${#positions[@]}; i++)); do
    [ "$i" -gt 0 ] && keys+=(Right)
    for ((k = 0; k < positions[i]; k++)); do keys+=(Down); done
  done
  keys+=(Return)
}

wanted() {
  [ "${#only[@]}" -eq 0 ] && return 0
  local form="${1%%-*}"
  [[ " ${only[*]} " == *" $form "* ]]
}

shoot() {
  import -window root "$out/$1.png" || fail "no picture $1.png"
  taken=$((taken + 1))
}

# Presses the keys of the row gathered so far, in one go.
press() {
  [ "${#pending[@]}" -eq 0 ] && return 0
  xdotool key --delay 100 "${pending[@]}"
  pending=()
}

taken=0
for entry in "${windows[@]}"; do
  read -r picture wanted_mode steps <<<"$entry"
  wanted "$picture" || continue
  current="$picture"
  if [ "$wanted_mode" != "$mode" ]; then
    stop_program || fail "the program did not end"
    start_program "$wanted_mode"
  fi
  kill -0 "$program_pid" 2>/dev/null || fail "the program has ended"
  shots=0
  pending=()
  for step in $steps; do
    case "$step" in
      menu:*) press; menu_keys "$step"; xdotool key --delay 60 "${keys[@]}" ;;
      wait:*) press; sleep "${step#wait:}" ;;
      shot:*) press; sleep 1.2; shoot "${step#shot:}"; shots=$((shots + 1)) ;;
      sim:pause) press; kill -STOP "$sim_pid" ;;
      sim:resume) press; kill -CONT "$sim_pid" ;;
      *) pending+=("$step") ;;
    esac
  done
  press
  # Two refreshes of the new window before the picture.
  if [ "$shots" -eq 0 ]; then
    sleep 1.2
    shoot "$picture"
  fi
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended on this window"
  # Window > Close All.
  xdotool key --delay 60 alt+w l
  sleep 0.3
done

# The online rows' drive is no longer needed; the settings are offline again.
if [ -n "$sim_pid" ]; then
  stop_program || fail "the program did not end"
  mode=""
  kill "$sim_pid" 2>/dev/null || true
  sim_pid=""
  printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\n' > "$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
fi

# The dialogs and message boxes, one picture each (DialogSelectCommMode.png
# ...), shown for real (no scripted answers) and answered by the keyboard.
# Of each dialog window the window manager's allowed actions are written to
# dialog-actions.txt; one that may be minimised or maximised fails the
# script. FORM arguments starting with "Dialog" select this part.
dialog_failures=()
# Waits for a visible window whose title matches; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)"
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# picture_dialog NAME TITLE-REGEX: the picture and the allowed actions.
picture_dialog() {
  local id actions
  current="Dialog$1"
  id="$(wait_window "$2")"
  if [ -z "$id" ]; then
    echo "Dialog$1: no window titled $2 came up" >&2
    dialog_failures+=("$1")
    return
  fi
  sleep 0.6
  shoot "Dialog$1"
  actions="$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)"
  echo "Dialog$1: ${actions#*= }" >>"$out/dialog-actions.txt"
  if [[ "$actions" == *MINIMIZE* || "$actions" == *MAXIMIZE* ]]; then
    echo "Dialog$1 may be minimised or maximised: $actions" >&2
    dialog_failures+=("$1")
  fi
}
# Opens the main window's menu at the given position (0 File ... 6 Help)
# and presses the item's underlined letter.
menu_item() {
  local keys=(alt+f)
  for ((k = 0; k < $1; k++)); do keys+=(Right); done
  xdotool key --delay 80 "${keys[@]}" "$2"
}
want_dialogs=0
if [ "${#only[@]}" -eq 0 ]; then want_dialogs=1; fi
for f in "${only[@]}"; do [[ "$f" == Dialog* ]] && want_dialogs=1; done
if [ "$want_dialogs" -eq 1 ]; then
  rm -f "$out/dialog-actions.txt"
  current="(dialogs)"
  stop_program || fail "the program did not end"
  mode=""
  real_dialogs=1
  # Started without a parameter file: the start-up question, answered Offline.
  run_program
  picture_dialog SelectCommMode '^Select Comm Mode'
  xdotool key --delay 80 alt+f Return
  main="$(wait_window '^DravixV2 - ')"
  [ -n "$main" ] || fail "the program did not come up"
  xdotool windowmove "$main" 0 0 windowsize "$main" 1270 770 2>/dev/null || true
  sleep 1
  menu_item 6 a                                   # Help > About...
  picture_dialog About '^About DravixV2$'
  xdotool key Escape
  menu_item 2 s                                   # Tools > Select Drive Model...
  picture_dialog SelectDriveModel '^Select Drive Model$'
  xdotool key alt+F4                              # its close box: Cancel
  menu_item 3 s                                   # Options > Color Settings
  picture_dialog ColorSettings '^Color Settings$'
  xdotool key alt+F4
  menu_item 0 t                                   # File > Notes
  picture_dialog Notes '^Notes$'
  xdotool key Escape
  # The serial settings live inside the main window: a picture only.
  current="DialogCommunications"
  menu_item 3 c                                   # Options > Communications
  sleep 1
  shoot DialogCommunications
  xdotool key Escape
  # The value entry of Fwd Accel A, from the Accel/Decel block.
  xdotool key --delay 80 alt+b Return
  sleep 1.2
  xdotool key --delay 80 Tab Tab Tab Return
  picture_dialog ModifyValue '^Enter New Value$'
  xdotool key Escape
  xdotool key --delay 60 alt+w l
  stop_program || fail "the program did not end"
  # Message boxes: the question of Ctrl held at start, then the notice of
  # the debug switch.
  xdotool keydown ctrl
  run_program "$work/Screens.Orva" /DEBUG
  picture_dialog Question '^DravixV2$'
  xdotool keyup ctrl
  xdotool key n
  sleep 0.5
  picture_dialog Message '^DravixV2$'
  xdotool key Return
  [ -n "$(wait_window '^DravixV2 - ')" ] || fail "the program did not come up"
  stop_program || fail "the program did not end"
  # Online with the simulated drive: the read-or-write prompt, then, with the
  # simulator stopped, the communications error.
  "$here/build/bin/orvanta-sim" >"$work/sim.out" 2>"$work/sim.log" &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  [ -s "$work/sim.out" ] || fail "the simulated drive did not start"
  printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\nCommPort=%s\nTimeoutErrorLevel=3\nCrcErrorLevel=3\n' \
    "$(head -1 "$work/sim.out")" >"$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
  start_program -
  menu_item 2 o                                   # Tools > Online
  picture_dialog ReadWritePrompt '^DravixV2$'
  xdotool key Return                              # Read
  for _ in $(seq 300); do grep -q 'FormReadWritePrompt Hidden' "$work/bin/Log.txt" 2>/dev/null && break; sleep 0.1; done
  sleep 3
  kill -STOP "$sim_pid"
  picture_dialog CommError '^Communications Error$'
  kill -CONT "$sim_pid"
  current="(dialogs)"
  stop_program || fail "the program did not end"
  kill "$sim_pid" 2>/dev/null || true
  # SCR diagnostics online with forward SCR 1 selected, then the drive
  # stopped and Offline: the end of the diagnostics is not answered within
  # its 5 s, and the window says so before the program goes offline.
  current="DialogScrEndUnanswered"
  sim_pid=""                                      # a drive of its own
  start_sim
  start_program /CHECKOUT
  menu_item 2 o                                   # Tools > Online
  [ -n "$(wait_window '^DravixV2$')" ] || fail "no read-or-write prompt"
  xdotool key Return                              # Read
  sleep 3
  xdotool key --delay 100 alt+c s                 # Checkout > SCR Diagnostic
  sleep 4
  xdotool key --delay 100 alt+w 2 space           # forward SCR 1
  sleep 1
  kill -STOP "$sim_pid"
  menu_item 2 o                                   # Tools > Online: offline
  picture_dialog ScrEndUnanswered '^DravixV2$'
  xdotool key Return
  kill -CONT "$sim_pid"
  current="(dialogs)"
  stop_program || fail "the program did not end"
  kill "$sim_pid" 2>/dev/null || true
fi

# The firmware upgrade's steps 4 to 6: a whole upgrade against a simulated
# drive in programming mode, with sample image files in the run's own
# program folder (4,096 pages at the wizard's own timings: about five minutes).
if [ "${#only[@]}" -eq 0 ] || [[ " ${only[*]} " == *" FormFirmware "* ]]; then
  current="FormFirmware-step4"
  stop_program || fail "the program did not end"
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null || true; sim_pid=""; }
  /usr/bin/python3 "$here/scripts/sample-firmware.py" "$work/bin/Firmware" || fail "no sample firmware"
  "$here/build/bin/orvanta-sim" --programming --no-pace --log "$work/firmware.log" >"$work/sim.out" 2>"$work/sim.log" &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  [ -s "$work/sim.out" ] || fail "the simulated drive did not start"
  printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\nCommPort=%s\n' "$(head -1 "$work/sim.out")" \
    >"$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
  start_program -
  xdotool key --delay 80 alt+b Right Up Return
  sleep 1
  xdotool key --delay 200 alt+n alt+n alt+n
  sleep 5
  shoot FormFirmware-step4
  # Flag page, 2 x 2,048 pages, flag page: then step 5.
  for _ in $(seq 4200); do
    [ "$(wc -l <"$work/firmware.log" 2>/dev/null || echo 0)" -ge 4098 ] && break
    sleep 0.1
  done
  [ "$(wc -l <"$work/firmware.log")" -ge 4098 ] || fail "the upgrade did not finish"
  sleep 2
  shoot FormFirmware-step5
  xdotool key alt+n
  sleep 0.5
  shoot FormFirmware-step6
  xdotool key alt+f
  sleep 1
fi

current="(end)"
stop_program || fail "the program did not end"

echo "$taken pictures in $out"
if [ "${#dialog_failures[@]}" -gt 0 ]; then
  echo "dialogs not as they should be: ${dialog_failures[*]}" >&2
  exit 1
fi
