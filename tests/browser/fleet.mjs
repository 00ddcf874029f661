// The fleet for the console's browser tests, on loopback only: a nats-server hub with JetStream,
// the streams and bucket made by `korvex3-fleet setup`, `korvex3-fleet serve`, and shops with
// two simulated registers each.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { freePort } from './service.mjs';

// A child whose output is kept; `waitFor` resolves once its standard output holds `pattern`.
function startChild(program, args, name) {
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  let out = '';
  let log = '';
  child.stdout.on('data', (chunk) => { out += chunk; log += chunk; });
  child.stderr.on('data', (chunk) => { log += chunk; });
  const waitFor = (pattern, ms = 20000) => new Promise((resolve, reject) => {
    const until = Date.now() + ms;
    const look = () => {
      const found = out.match(pattern);
      if (found)
        return resolve(found);
      if (child.exitCode !== null || Date.now() > until)
        return reject(new Error(`${name} did not print ${pattern} (status ${child.exitCode}):\n${log}`));
      setTimeout(look, 50);
    };
    look();
  });
  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null)
      return;
    const ended = new Promise((resolve) => child.once('exit', resolve));
    child.stdin.end();
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
    await ended;
    clearTimeout(timer);
  };
  return { child, waitFor, stop, log: () => log };
}

export async function startHub() {
  const store = fs.mkdtempSync(path.join(os.tmpdir(), 'korvex3-fleet-hub-'));
  const port = await freePort();
  const server = startChild('nats-server', ['-a', '127.0.0.1', '-p', String(port), '-js', '-sd', store], 'nats-server');
  const url = `nats://127.0.0.1:${port}`;
  const until = Date.now() + 10000;
  while (!server.log().includes('Server is ready')) {
    if (Date.now() > until || server.child.exitCode !== null)
      throw new Error(`nats-server did not start:\n${server.log()}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    url,
    async stop() {
      await server.stop();
      fs.rmSync(store, { recursive: true, force: true });
    },
  };
}

// `extra`: more of serve's options, such as --token-file FILE.
export async function startConsole(fleetProgram, hubUrl, healthEvery, extra = []) {
  execFileSync(fleetProgram, ['--server', hubUrl, 'setup'], { stdio: 'pipe' });
  const console_ = startChild(fleetProgram, ['--server', hubUrl, 'serve', '--listen', '127.0.0.1:0',
    '--health-every', String(healthEvery), ...extra], 'korvex3-fleet serve');
  const [, url] = await console_.waitFor(/console on (http:\/\/127\.0\.0\.1:\d+)\//);
  return { url, stop: console_.stop, log: console_.log };
}

// `korvex3d --help` of this build names --fleet once korvex3d takes the shop's side in.
function korvex3dJoinsFleets(korvex3d) {
  try {
    return fs.existsSync(korvex3d) && execFileSync(korvex3d, ['--help'], { encoding: 'utf8' }).includes('--fleet');
  } catch {
    return false;
  }
}

// Each register's serial, as the test expects to see it on the page.
export const serialOf = (shop, register) => `SN${shop}${register}`;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A korvex3d with the contract's flags, its two registers korvex3-sim processes of their own,
// so that one can stop answering (SIGSTOP) as a register does when it hangs.
async function korvex3dShop({ korvex3d, simulator, hubUrl, id, healthEvery }) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), `korvex3-fleet-${id}-`));
  const registers = {};
  const addresses = [];
  for (const register of ['r1', 'r2']) {
    const port = await freePort();
    registers[register] = startChild(simulator, ['--port', String(port), '--state', path.join(data, `${register}.state`),
      '--serial', serialOf(id, register), '--fd-serial', `FD${id}${register}`], `${id}/${register} simulator`);
    addresses.push('--register', `${register}=127.0.0.1:${port}`);
  }
  const port = await freePort();
  const service = startChild(korvex3d, ['--listen', `127.0.0.1:${port}`, '--data', path.join(data, 'journal'), ...addresses,
    '--shop', id, '--fleet', hubUrl, '--health-every', String(healthEvery)], `korvex3d of ${id}`);
  await service.waitFor(/listening on/);
  const url = `http://127.0.0.1:${port}`;
  let receipt = 0;
  return {
    id,
    silence: async (register) => { registers[register].child.kill('SIGSTOP'); },
    answer: async (register) => { registers[register].child.kill('SIGCONT'); },
    async receipts(register, n) {
      for (let i = 0; i < n; ++i) {
        receipt += 1;
        const response = await fetch(`${url}/v1/registers/${register}/receipts`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'Idempotency-Key': `${id}-${register}-${receipt}` },
          body: JSON.stringify({ operator: { user_id: 1, user_name: 'Ivanova' },
            items: [{ dept_id: 1, price: 1500000, quant: 10000, intcode: 'A1', name: 'Tea' }], payments: { cash: 1500000 } }),
        });
        if (response.status !== 201)
          throw new Error(`receipt ${receipt} of ${id}/${register}: HTTP ${response.status} ${await response.text()}`);
      }
      await pause(0);
    },
    async stop() {
      await service.stop();
      for (const simulator_ of Object.values(registers)) {
        simulator_.child.kill('SIGCONT');
        await simulator_.stop();
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
    log: service.log,
  };
}

// The stand-in shop (tests/fleet/stand_in/) with the same flags, steered on its standard input.
async function standInShop({ standIn, hubUrl, id, healthEvery }) {
  const shop = startChild(standIn, ['--sim', '2', '--shop', id, '--fleet', hubUrl, '--health-every', String(healthEvery)],
    `shop ${id}`);
  await shop.waitFor(/^ready$/m);
  const doneCount = (line) => shop.log().split('\n').filter((row) => row === `done ${line}`).length;
  const command = async (line) => {
    const before = doneCount(line);
    shop.child.stdin.write(`${line}\n`);
    const until = Date.now() + 10000;
    while (doneCount(line) === before) {
      if (Date.now() > until)
        throw new Error(`shop ${id} did not do ${line}:\n${shop.log()}`);
      await pause(50);
    }
  };
  return {
    id,
    silence: (register) => command(`silence ${register}`),
    answer: (register) => command(`answer ${register}`),
    receipts: (register, n) => command(`receipts ${register} ${n}`),
    stop: shop.stop,
    log: shop.log,
  };
}

// The one place the tests start shops: `count` shops S1.. with two registers r1 and r2 each, as
// korvex3d processes once korvex3d joins fleets, until then as stand-ins. Each shop has
// `silence(register)`, `answer(register)` and `receipts(register, n)`.
export async function startShops({ korvex3d, simulator, standIn, hubUrl, count, healthEvery }) {
  const start = korvex3dJoinsFleets(korvex3d) ? korvex3dShop : standInShop;
  const shops = [];
  for (let i = 1; i <= count; ++i)
    shops.push(await start({ korvex3d, simulator, standIn, hubUrl, id: `S${i}`, healthEvery }));
  return shops;
}
