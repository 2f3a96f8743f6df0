#!/usr/bin/env bash
# A demo AI thread: works through a few steps, asks a question, then finishes.
# Its state is kept in the tmux session option @qn_state, read by the service.
set -u
step=${QN_DEMO_STEP:-0.8}
state() { tmux set-option -q @qn_state "$1" 2>/dev/null || true; }

state running
echo "Demo thread: reading the project"
for i in 1 2 3 4 5; do
  echo "step $i/5: $(printf '%*s' "$i" '' | tr ' ' '#')"
  sleep "$step"
done
state waiting
read -r -p "Apply the changes? [y/n] " answer
state running
echo "You answered: ${answer:-nothing}"
sleep "$step"
echo "Finished."
state finished
