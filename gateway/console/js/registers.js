// The list of registers and the chosen register's identity, state, shift and fiscal drive.
import { get, registerPath } from './api.js';
import { definitionList, element, leaves, problemText, replaceChildren } from './dom.js';

function answers(register) {
  const value = register.answers ?? register.reachable ?? register.online;
  if (value === undefined)
    return element('span', {}, 'unknown');
  return value ? element('span', { className: 'yes' }, 'yes') : element('span', { className: 'no' }, 'no');
}

export async function showRegisters(chosenId, onChoose) {
  const body = document.querySelector('#registers tbody');
  const problem = document.getElementById('registers-problem');
  try {
    const { data } = await get('/v1/registers');
    const registers = Array.isArray(data) ? data : (data && data.registers) || [];
    replaceChildren(body, registers.map((register) => {
      const id = String(register.id);
      const row = element('tr', { className: id === chosenId ? 'chosen' : '' },
        element('th', { scope: 'row' }, id),
        element('td', {}, register.address ?? '—'),
        element('td', {}, answers(register)),
        element('td', {}, element('button', { type: 'button', 'aria-label': `Show register ${id}`, onclick: () => onChoose(id) }, 'Show')));
      return row;
    }));
    problem.textContent = registers.length ? '' : 'The service serves no register.';
    return registers.map((register) => String(register.id));
  } catch (error) {
    problem.textContent = `The registers could not be read: ${problemText(error)}`;
    return [];
  }
}

// Sorts the register's report into the three panels: what "info" says is its identity,
// "fdstate" and every fiscal-drive member of "state" its fiscal drive, the rest its state.
const driveMember = /(^|\.)(fd|fn|fiscal_?drive)/i;

function groupOf(path) {
  const top = path.split('.')[0];
  if (top === 'fdstate' || driveMember.test(path))
    return 'drive';
  if (top === 'info' || top === 'id' || top === 'address')
    return 'identity';
  return 'state';
}

export async function showRegister(id) {
  document.getElementById('register-title').textContent = `Register ${id}`;
  const raw = document.getElementById('register-raw');
  const groups = { identity: [], state: [], drive: [] };
  try {
    const { data } = await get(registerPath(id));
    for (const [path, value] of leaves(data))
      groups[groupOf(path)].push([path.replace('.data.', '.'), value]);
    raw.textContent = JSON.stringify(data, null, 2);
  } catch (error) {
    groups.state.push(['problem', problemText(error)]);
    raw.textContent = '';
  }
  definitionList(document.getElementById('identity'), groups.identity);
  definitionList(document.getElementById('state'), groups.state);
  definitionList(document.getElementById('drive'), groups.drive);
}
