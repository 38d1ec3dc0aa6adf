// The CPU that Chromium's renderer and GPU processes take, for the web benchmarks: the
// processes this benchmark's browser started (--type=renderer and --type=gpu-process, found
// below this process by their parents in /proc), read from /proc/PID/stat.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const ticks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

// The processes this benchmark started (the browser and everything below it), by their parent.
function ours() {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const st = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(d, st.slice(st.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
      // gone meanwhile
    }
  }
  const mine = new Set([String(process.pid)]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, pp] of parent)
      if (!mine.has(pid) && mine.has(pp)) {
        mine.add(pid);
        grew = true;
      }
  }
  return mine;
}

// CPU seconds so far of our renderer and GPU processes, by process.
function cpuSeconds() {
  const out = new Map();
  for (const pid of ours()) {
    let cmd, st;
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      st = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;
    }
    const kind = cmd.includes('--type=renderer') ? 'renderer' : cmd.includes('--type=gpu-process') ? 'gpu' : null;
    if (!kind) continue;
    const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
    out.set(pid, { kind, seconds: (Number(f[11]) + Number(f[12])) / ticks });
  }
  return out;
}

// % of a core each kind took over the given wall seconds (processes that started meanwhile
// count from zero, those that ended are left out).
export async function measure(ms, during) {
  const before = cpuSeconds();
  const t0 = performance.now();
  await during(ms);
  const wall = (performance.now() - t0) / 1000;
  const used = { renderer: 0, gpu: 0 };
  for (const [pid, now] of cpuSeconds()) used[now.kind] += now.seconds - (before.get(pid)?.seconds ?? 0);
  return { renderer: (100 * used.renderer) / wall, gpu: (100 * used.gpu) / wall, wall };
}
