#!/usr/bin/env bash
# Runs one row of a scenario table as a person would, from the folder of harbor:
#   TESSEL_SIM=scenarios/<scenario> ./harbor --headless --fixed-time --answer yes
# with the row's commands (split at " ; ") on standard input. The transcript must show the
# row's help topic ("[help] topic <topic>", outcomes.tsv) or status text ("status: <status>",
# failures.tsv; a "%" ends a text matched by its start); nothing may have timed out, and
# harbor must end as a run with failed commands ends, not otherwise.
#   run-row.sh TABLE ROW      ROW counts the rows after the header line from 1
set -u
table=$1
row=$2
IFS=$'\t' read -r -a header < <(head -n 1 "$table")
IFS=$'\t' read -r -a fields < <(sed -n "$((row + 1))p" "$table")
declare -A field
for i in "${!header[@]}"; do
    field[${header[$i]}]=${fields[$i]-}
done
if [[ ${header[0]} == outcome ]]; then
    want="[help] topic ${field[topic]}"
else
    want="status: ${field[status]}"
fi
prefix=${want%%%*} # up to a "%", or all of it

transcript=$(printf '%s\n' "${field[commands]// ; /$'\n'}" |
    TESSEL_SIM="scenarios/${field[scenario]}" ./harbor --headless --fixed-time --answer yes 2>&1)
status=$?
printf '%s\n' "$transcript"
# 1 is a command that failed, as most rows do; anything else but 0 is a bad row or a crash.
if [[ $status -gt 1 || $transcript == *Sanitizer* || $transcript == *"runtime error:"* ]]; then
    echo "FAILED: harbor exited with $status or a sanitizer reported" >&2
    exit 1
fi
found=no
while IFS= read -r line; do
    if [[ $line == "wait: timed out" ]]; then
        echo "FAILED: something did not report back in time" >&2
        exit 1
    fi
    if [[ $line == "$want" || ($prefix != "$want" && $line == "$prefix"*) ]]; then
        found=yes
    fi
done <<<"$transcript"
if [[ $found != yes ]]; then
    echo "FAILED: the transcript does not show \"$want\"" >&2
    exit 1
fi
