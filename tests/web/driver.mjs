// The browser driver (playwright-core, pinned in package-lock.json) lives in the user's cache,
// outside the checkout, in a folder named after the lock file: `npm ci` installs exactly the
// locked version once, and every later run and every clean clone on the machine reuses it.
//
//   node driver.mjs install   installs it if missing (the tests' setup step)
//
// The tests call loadDriver(), which never installs: a missing driver is a failure.
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lockFile = path.join(here, 'package-lock.json');

export function driverDir() {
  const cache = process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache');
  const lock = fs.readFileSync(lockFile);
  const key = createHash('sha256').update(lock).digest('hex').slice(0, 16);
  return path.join(cache, 'zandorix', 'web-test', key);
}

// A finished install carries this file; a folder without it is never used.
const kDone = '.installed';

export function installDriver() {
  const dir = driverDir();
  if (fs.existsSync(path.join(dir, kDone))) return { dir, installed: false };
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  // Installed beside the final folder and renamed into place, so two runs at once or a run
  // killed half way never leave a half-installed driver where the tests look.
  const work = fs.mkdtempSync(`${dir}.part-`);
  try {
    for (const f of ['package.json', 'package-lock.json']) fs.copyFileSync(path.join(here, f), path.join(work, f));
    const npm = spawnSync('npm', ['ci', '--no-audit', '--no-fund', '--ignore-scripts', '--loglevel=error'], {
      cwd: work,
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    if (npm.error) throw new Error(`cannot run npm (${npm.error.message}); install Debian's npm (scripts/setup.sh)`);
    if (npm.status !== 0) throw new Error(`npm ci of the browser driver failed with exit code ${npm.status}`);
    fs.writeFileSync(path.join(work, kDone), `${new Date().toISOString()}\n`);
    try {
      fs.renameSync(work, dir);
    } catch (e) {
      // Another run finished first: its copy is the same locked version.
      if (!fs.existsSync(path.join(dir, kDone))) throw e;
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  return { dir, installed: true };
}

export function loadDriver() {
  const dir = driverDir();
  if (!fs.existsSync(path.join(dir, kDone)))
    throw new Error(`the browser driver is not installed in ${dir} (run: node tests/web/driver.mjs install)`);
  const require = createRequire(path.join(dir, 'package.json'));
  return require('playwright-core');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv[2] !== 'install') {
    console.error('usage: node driver.mjs install');
    process.exit(2);
  }
  try {
    const { dir, installed } = installDriver();
    console.log(installed ? `browser driver installed in ${dir}` : `browser driver already in ${dir}`);
  } catch (e) {
    console.error(`web tests: ${e.message}`);
    process.exit(1);
  }
}
