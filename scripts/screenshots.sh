#!/usr/bin/env bash
# Screenshots of every block window: runs build/bin/dravix on a virtual X
# display (1280x800) with openbox as window manager, private settings and a
# parameter file, opens each window of the block catalog through the Blocks
# menu (every instance of a numbered window) and saves one PNG per window,
# named after its form and instance (FormDigitalInputs-3.png); then, started
# again, the fault log in checkout mode (FormFaultLog-checkout.png), with
# the debug switch the graphical block diagram, the virtual inputs with
# their configure dialog, the SCR diagnostics, and the dialogs and message
# boxes (Dialog<Name>.png, see below).
#   scripts/screenshots.sh [OUTDIR [FORM...]]   (default build/screenshots, every form)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/screenshots}"
shift || true
only=("$@")
program="$here/build/bin/dravix"
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
for tool in Xvfb openbox xdotool import sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Private settings: no start-up tips, nothing of the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/DravixV2" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\n' > "$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
# A parameter file: the factory table's "Settings" records and the device's
# properties, with the firmware's parameter count at the whole table.
cp "$here/build/bin/Presets.fil" "$work/Screens.Orva"
count="$(sqlite3 "$work/Screens.Orva" 'SELECT COUNT(*) FROM Settings;')"
sqlite3 "$work/Screens.Orva" "CREATE TABLE Properties (Name TEXT, DeviceType TEXT, Enabled TEXT, Notes TEXT,
  ParamCountHardware TEXT, NetworkAddress TEXT);
  INSERT INTO Properties VALUES ('Orvanta1', 'Orvanta', 'True', '', '$count', '1');"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
# Starts the program on the parameter file with the given switches and
# waits until its main window is up (its title shows), placed at full size.
# A switch with a start-up message (/DEBUG) has it answered first.
program_pid=""
start_program() {
  "$program" "$work/Screens.Orva" "$@" >"$work/dravix.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  if [[ " $* " == *" /DEBUG "* ]]; then
    for _ in $(seq 200); do
      xdotool search --onlyvisible --name '^DravixV2$' >/dev/null 2>&1 && break
      sleep 0.1
    done
    sleep 0.5
    xdotool key Return
  fi
  main=""
  for _ in $(seq 200); do
    main="$(xdotool search --onlyvisible --name '^DravixV2 - ' 2>/dev/null | head -1 || true)"
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "the program did not come up; see its log:" >&2; cat "$work/dravix.log" >&2; exit 1; }
  xdotool windowactivate "$main" 2>/dev/null || true
  xdotool windowmove "$main" 0 0 2>/dev/null || true
  xdotool windowsize "$main" 1270 770 2>/dev/null || true
  sleep 1
}
start_program

# Blocks menu paths as item positions (0 the first item), one window each:
# form name, instance, positions from the Blocks menu down to the item.
windows=(
  "FormAccelDecel 0 0"
  "FormAuxPI 0 1 0" "FormCTCW 0 1 1" "FormWinderSpeedCalculator 0 1 2"
  "FormCalibration 0 2" "FormCurrentLoop 0 3" "FormDiagnostics 0 4" "FormFaultLog 0 5" "FormFaultLogic 0 6"
  "FormFieldCrossover 0 7" "FormFieldLoop 0 8"
  "FormAnalogInputs 1 9 0 1" "FormAnalogInputs 2 9 0 2" "FormAnalogInputs 3 9 0 3" "FormAnalogInputs 4 9 0 4"
  "FormAnalogInputs 5 9 0 5"
  "FormDigitalInputs 1 9 1 1" "FormDigitalInputs 2 9 1 2" "FormDigitalInputs 3 9 1 3" "FormDigitalInputs 4 9 1 4"
  "FormDigitalInputs 5 9 1 5" "FormDigitalInputs 6 9 1 6" "FormDigitalInputs 7 9 1 7"
  "FormFreqInput 0 9 2"
  "FormAux 0 10 0" "FormDateTime 0 10 1" "FormGeneralParams 0 10 2" "FormInternalLinks 0 10 3" "FormMinMax 0 10 4"
  "FormMOP 0 10 5" "FormSystem 0 10 6" "FormTimer 0 10 7" "FormThresholds A 10 8 1" "FormThresholds B 10 8 2"
  "FormAnalogOutputs 1 11 0 1" "FormAnalogOutputs 2 11 0 2" "FormFreqDigOutput 0 11 1"
  "FormRelayOutputs 1 11 2 1" "FormRelayOutputs 2 11 2 2" "FormRelayOutputs 3 11 2 3"
  "FormSetpoints 0 12" "FormSetpointSum 0 13" "FormStartStopLogic 0 14" "FormVelocityLoop 0 15" "FormZeroSpeedLogic 0 16"
)

for entry in "${windows[@]}"; do
  read -r form instance first rest <<<"$entry"
  if [ "${#only[@]}" -gt 0 ] && [[ ! " ${only[*]} " == *" $form "* ]]; then continue; fi
  keys=(alt+b)
  positions=("$first" $rest)
  for ((i = 0; i < ${#positions[@]}; i++)); do
    [ "$i" -gt 0 ] && keys+=(Right)
    for ((k = 0; k < positions[i]; k++)); do keys+=(Down); done
  done
  keys+=(Return)
  xdotool key --delay 60 "${keys[@]}"
  # Two refreshes of the new window before the picture.
  sleep 1.2
  name="$form"
  [ "$instance" != "0" ] && name="$form-$instance"
  import -window root "$out/$name.png"
  # Window > Close All.
  xdotool key --delay 60 alt+w l
  sleep 0.3
done
# The fault log in checkout mode, where it also offers Clear Fault Log.
if [ "${#only[@]}" -eq 0 ] || [[ " ${only[*]} " == *" FormFaultLog "* ]]; then
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  start_program /CHECKOUT
  xdotool key --delay 60 alt+b Down Down Down Down Down Return
  sleep 1.2
  import -window root "$out/FormFaultLog-checkout.png"
fi
# The graphical block diagram: Debug > "&Graphical Block Diagram", with the
# Debug menu that only the debug switch shows (Blocks, then four menus right).
if [ "${#only[@]}" -eq 0 ] || [[ " ${only[*]} " == *" FormGraphicalBlock "* ]]; then
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  start_program /DEBUG
  xdotool key --delay 60 alt+b Right Right Right Right Down Down Return
  sleep 1.2
  import -window root "$out/FormGraphicalBlock.png"
fi

# The virtual inputs (Tools > Virtual Inputs, reached from Blocks as Alt+T is
# shared with Tutorants), one of each, and the configure
# dialog of the digital one (Tab from its toggle to "Configure...").
if [ "${#only[@]}" -eq 0 ] || [[ " ${only[*]} " == *" FormVirtualSignalInput "* ]]; then
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  start_program
  xdotool key --delay 100 alt+b Right v s
  sleep 1
  import -window root "$out/FormVirtualSignalInput-1.png"
  xdotool key --delay 100 alt+b Right v d
  sleep 1
  import -window root "$out/FormVirtualDigitalInput-1.png"
  xdotool key --delay 100 Tab space
  sleep 1
  import -window root "$out/FormVirtualInputConfigure.png"
  xdotool key Escape
  sleep 0.3
fi

# SCR diagnostics (Checkout > SCR Diagnostic, in checkout mode), after its
# opening sequence with its two-second field phasing wait.
if [ "${#only[@]}" -eq 0 ] || [[ " ${only[*]} " == *" FormSCRDiagnostic "* ]]; then
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  start_program /CHECKOUT
  xdotool key --delay 100 alt+c s
  sleep 3
  import -window root "$out/FormSCRDiagnostic.png"
fi

# The dialogs, one picture each (DialogSelectCommMode.png ...). Of each real
# dialog window the window manager's allowed actions are written to
# dialog-actions.txt; one that may be minimised or maximised fails the script.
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
  id="$(wait_window "$2")"
  if [ -z "$id" ]; then
    echo "Dialog$1: no window titled $2 came up" >&2
    dialog_failures+=("$1")
    return
  fi
  sleep 0.6
  import -window root "$out/Dialog$1.png"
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
stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}
want_dialogs=0
if [ "${#only[@]}" -eq 0 ]; then want_dialogs=1; fi
for f in "${only[@]}"; do [[ "$f" == Dialog* ]] && want_dialogs=1; done
if [ "$want_dialogs" -eq 1 ]; then
  rm -f "$out/dialog-actions.txt"
  stop_program
  # Started without a parameter file: the start-up question, answered Offline.
  "$program" >"$work/dravix.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  picture_dialog SelectCommMode '^Select Comm Mode'
  xdotool key --delay 80 alt+f Return
  main="$(wait_window '^DravixV2 - ')"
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
  menu_item 3 c                                   # Options > Communications
  sleep 1
  import -window root "$out/DialogCommunications.png"
  xdotool key Escape
  # The value entry of Fwd Accel A, from the Accel/Decel block.
  xdotool key --delay 80 alt+b Return
  sleep 1.2
  xdotool key --delay 80 Tab Tab Tab Return
  picture_dialog ModifyValue '^Enter New Value$'
  xdotool key Escape
  xdotool key --delay 60 alt+w l
  stop_program
  # Message boxes: the question of Ctrl held at start, then the notice of
  # the debug switch.
  xdotool keydown ctrl
  "$program" "$work/Screens.Orva" /DEBUG >"$work/dravix.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  picture_dialog Question '^DravixV2$'
  xdotool keyup ctrl
  xdotool key n
  sleep 0.5
  picture_dialog Message '^DravixV2$'
  xdotool key Return
  wait_window '^DravixV2 - ' >/dev/null
  stop_program
  # Online with the simulated drive: the read-or-write prompt, then, with the
  # simulator stopped, the communications error.
  "$here/build/bin/orvanta-sim" >"$work/sim.out" 2>"$work/sim.log" &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  printf '[Options]\nShow%%20Tips%%20at%%20Startup=False\nCommPort=%s\nTimeoutErrorLevel=3\nCrcErrorLevel=3\n' \
    "$(head -1 "$work/sim.out")" >"$XDG_CONFIG_HOME/DravixV2/DravixV2.ini"
  start_program
  menu_item 2 o                                   # Tools > Online
  picture_dialog ReadWritePrompt '^DravixV2$'
  xdotool key Return                              # Read
  for _ in $(seq 300); do grep -q 'FormReadWritePrompt Hidden' "$here/build/bin/Log.txt" 2>/dev/null && break; sleep 0.1; done
  sleep 3
  kill -STOP "$sim_pid"
  picture_dialog CommError '^Communications Error$'
  kill -CONT "$sim_pid"
  stop_program
  kill "$sim_pid" 2>/dev/null || true
fi

echo "screenshots in $out"
if [ "${#dialog_failures[@]}" -gt 0 ]; then
  echo "dialogs not as they should be: ${dialog_failures[*]}" >&2
  exit 1
fi
